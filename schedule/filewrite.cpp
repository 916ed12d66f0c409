#include "filewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace schedule {

namespace {

QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("ファイル %1 に書き込めません（%2）。").arg(native(path), reason);
}

// Writes all of bytes to fd; 0, or the error number of the failed write.
int writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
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

// The whole content of the file at path; nothing when it cannot be read.
std::optional<QByteArray> contentOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// Why opening a file for writing failed: a folder in its place, else the
// error number the failed open left.
QString openReason(const QString &path, int errorNumber, const QString &qtReason)
{
    if (QFileInfo(path).isDir())
        return systemReason(EISDIR);
    return errorNumber != 0 ? systemReason(errorNumber) : qtReason;
}

struct Staged {
    QString error; // empty when the temporary file holds bytes, synced
};

// Opens the save file unbuffered and writes and syncs bytes to it, so that
// every failure shows at the call that caused it.
Staged stage(QSaveFile &file, const QString &path, const QByteArray &bytes)
{
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {cannotWrite(path, openReason(path, errno, file.errorString()))};
    int error = writeAll(file.handle(), bytes);
    if (error == 0 && ::fdatasync(file.handle()) != 0)
        error = errno;
    if (error != 0) {
        file.cancelWriting();
        return {cannotWrite(path, systemReason(error))};
    }
    return {};
}

QString commit(QSaveFile &file, const QString &path)
{
    errno = 0;
    if (file.commit())
        return {};
    return cannotWrite(path, errno != 0 ? systemReason(errno) : file.errorString());
}

// Whether some open file other than fd has the file open for writing;
// nullopt where the system cannot tell (a file another user owns, a file
// system without leases).
//
// A read lease is refused while the file is open for writing anywhere, and
// it is let go at once. A program that opens the file for writing in that
// instant waits for the release, and the kernel tells this process by a
// signal: SIGURG, whose default is to be ignored, instead of SIGIO, which
// would end the program.
std::optional<bool> openForWritingElsewhere(int fd)
{
#ifdef F_SETLEASE
    if (::fcntl(fd, F_SETSIG, SIGURG) != 0)
        return std::nullopt;
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        return false;
    }
    if (errno == EAGAIN)
        return true;
#else
    Q_UNUSED(fd);
#endif
    return std::nullopt;
}

// Waits, up to about two seconds, until no other program has the file open
// for writing; false when one still has.
bool waitForWriters(int fd)
{
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (openForWritingElsewhere(fd) == true) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

} // namespace

QString systemReason(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("ディスクに空きがありません");
    case EACCES:
    case EPERM:
        return QStringLiteral("アクセスが許可されていません");
    case EROFS:
        return QStringLiteral("読み取り専用のファイルシステムです");
    case ENOENT:
        return QStringLiteral("ファイルまたはフォルダがありません");
    case EISDIR:
        return QStringLiteral("フォルダです");
    case ENOTDIR:
        return QStringLiteral("途中にフォルダでないものがあります");
    default:
        return QString::fromLocal8Bit(std::strerror(errorNumber));
    }
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    const Staged staged = stage(file, path, bytes);
    if (!staged.error.isEmpty())
        return staged.error;
    return commit(file, path);
}

ReplaceResult replaceUnchangedFile(const QString &path, const QByteArray &bytes, const QByteArray &expected)
{
    using Status = ReplaceResult::Status;
    if (contentOf(path) != expected)
        return {Status::ChangedOnDisk, {}};
    // The old file stays open, so that whatever is written to it while it is
    // being replaced can still be found.
    const int old = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const auto closeOld = qScopeGuard([old] {
        if (old >= 0)
            ::close(old);
    });
    QSaveFile file(path);
    const Staged staged = stage(file, path, bytes);
    if (!staged.error.isEmpty())
        return {Status::Failed, staged.error};
    // A program that has the file open for writing may write to it at any
    // moment, after the rename too; the file is replaced only when none has,
    // and then compared once more, as late as can be.
    if ((old >= 0 && !waitForWriters(old)) || contentOf(path) != expected) {
        file.cancelWriting();
        return {Status::ChangedOnDisk, {}};
    }
    if (const QString error = commit(file, path); !error.isEmpty())
        return {Status::Failed, error};

    // A program that opened the old file just before the rename writes to it
    // still; once it has closed it, nothing more can reach the old file, and
    // what it added goes to the end of the new one.
    if (old >= 0) {
        waitForWriters(old);
        QFile oldFile;
        if (oldFile.open(old, QIODevice::ReadOnly)) {
            const QByteArray now = oldFile.readAll();
            if (now.size() > expected.size() && now.startsWith(expected)) {
                const AppendResult carried = appendLines(path, now.sliced(expected.size()));
                if (!carried.error.isEmpty())
                    return {Status::Failed, carried.error};
            }
        }
    }
    return {Status::Replaced, {}};
}

AppendResult appendLines(const QString &path, const QByteArray &lines)
{
    QFile f(path);
    errno = 0;
    // Read and write: the last byte decides whether a line break must come first.
    if (!f.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return {cannotWrite(path, openReason(path, errno, f.errorString())), 0};
    const qint64 oldSize = f.size();
    QByteArray bytes = lines;
    if (oldSize > 0) {
        char last = 0;
        if (!f.seek(oldSize - 1) || f.read(&last, 1) != 1)
            return {cannotWrite(path, QStringLiteral("ファイルの終わりを読めません")), oldSize};
        if (last != '\n')
            bytes.prepend("\r\n");
    }
    if (!f.seek(oldSize))
        return {cannotWrite(path, f.errorString()), oldSize};
    int error = writeAll(f.handle(), bytes);
    if (error == 0 && ::fdatasync(f.handle()) != 0)
        error = errno;
    if (error != 0) {
        // A torn last line would be read as an entry by the next clean-up.
        const bool restored = ::ftruncate(f.handle(), oldSize) == 0 && ::fdatasync(f.handle()) == 0;
        QString message = cannotWrite(path, systemReason(error));
        if (!restored)
            message += QStringLiteral("書きかけの行が残っている可能性があります。");
        return {message, oldSize};
    }
    return {{}, oldSize};
}

QString undoAppend(const QString &path, qint64 size)
{
    errno = 0;
    if (::truncate(QFile::encodeName(path).constData(), size) != 0)
        return cannotWrite(path, systemReason(errno));
    return {};
}

} // namespace schedule
