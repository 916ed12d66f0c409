#include "files/platform/readlease.h"

#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <thread>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace files {

namespace {

constexpr std::chrono::milliseconds LeasePoll{5};

#ifdef Q_OS_LINUX
// One attempt: a lease taken and let go at once. A program that opens the
// file for writing in that instant makes the kernel signal the holder:
// SIGURG, whose default is to be ignored, instead of SIGIO, which would
// end this program.
Writers probe(int fd)
{
    if (::fcntl(fd, F_SETSIG, SIGURG) != 0)
        return Writers::Unknown;
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) != 0)
        return errno == EAGAIN ? Writers::Open : Writers::Unknown;
    (void)::fcntl(fd, F_SETLEASE, F_UNLCK);
    return Writers::None;
}
#else
Writers probe(int) { return Writers::Unknown; }
#endif

} // namespace

Writers waitForWriters(const QFileDevice &file, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const Writers state = probe(file.handle());
        if (state != Writers::Open || std::chrono::steady_clock::now() >= deadline)
            return state;
        std::this_thread::sleep_for(LeasePoll);
    }
}

} // namespace files
