/*
 * Writes a whole buffer and reads a whole file, using raw system calls on Unix and QFileDevice
 * calls elsewhere, and sets up process-wide output handling. Write errors come back as errno
 * values, and read errors as nullopt.
 */
#include "files/platform/io.h"

#include <cerrno>

#ifdef Q_OS_WIN
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#endif

#ifdef Q_OS_UNIX
#include <csignal>

#include <unistd.h>
#endif

namespace files {

#ifdef Q_OS_UNIX

int writeAll(QFileDevice &file, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // Writes straight to the handle, past any Qt buffer; a short write advances data and left
        // so the loop writes the rest, and EINTR retries unchanged.
        const ssize_t written = ::write(file.handle(), data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        left -= written;
    }
    return 0;
}

std::optional<QByteArray> contentOf(QFileDevice &file)
{
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        // Reading at offset bytes.size() starts from the beginning whatever the handle's position,
        // and leaves that position unchanged; a return of zero ends the loop.
        const ssize_t got = ::pread(file.handle(), buffer, sizeof buffer, bytes.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (got == 0)
            return bytes;
        bytes.append(buffer, got);
    }
}

void reportFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

#else

int writeAll(QFileDevice &file, const QByteArray &bytes)
{
    errno = 0;
    if (file.write(bytes) == bytes.size())
        return 0;
    return errno != 0 ? errno : EIO;
}

std::optional<QByteArray> contentOf(QFileDevice &file)
{
    if (!file.seek(0))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

void reportFileSizeLimit() {}

#endif

void writeStandardOutputAsBytes()
{
#ifdef Q_OS_WIN
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

} // namespace files
