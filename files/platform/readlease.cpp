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
// One attempt. A lease is refused while the file is open for writing
// anywhere. The kernel tells of a program that opens the file while the
// lease is held by a signal: SIGURG, whose default is to be ignored,
// instead of SIGIO, which would end the program.
ReadLease::State tryLease(int fd)
{
    if (::fcntl(fd, F_SETSIG, SIGURG) != 0)
        return ReadLease::State::Unknown;
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0)
        return ReadLease::State::Held;
    return errno == EAGAIN ? ReadLease::State::OpenForWriting : ReadLease::State::Unknown;
}

void letGo(int fd) { ::fcntl(fd, F_SETLEASE, F_UNLCK); }

// A lease being broken reads as the type it must fall to.
bool isBroken(int fd) { return ::fcntl(fd, F_GETLEASE) != F_RDLCK; }
#else
ReadLease::State tryLease(int) { return ReadLease::State::Unknown; }

void letGo(int) {}

bool isBroken(int) { return false; }
#endif

ReadLease::State takeWithin(int fd, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const ReadLease::State state = tryLease(fd);
        if (state != ReadLease::State::OpenForWriting || std::chrono::steady_clock::now() >= deadline)
            return state;
        std::this_thread::sleep_for(LeasePoll);
    }
}

} // namespace

ReadLease::ReadLease(const QFileDevice &file, std::chrono::milliseconds wait)
    : m_fd(file.handle()),
      m_state(takeWithin(m_fd, wait))
{
}

ReadLease::~ReadLease()
{
    if (m_state == State::Held)
        letGo(m_fd);
}

bool ReadLease::release()
{
    if (m_state != State::Held)
        return false;
    const bool broken = isBroken(m_fd);
    letGo(m_fd);
    m_state = State::Unknown;
    return broken;
}

ReadLease::State waitForWriters(const QFileDevice &file, std::chrono::milliseconds wait)
{
    const ReadLease::State state = takeWithin(file.handle(), wait);
    if (state == ReadLease::State::Held)
        letGo(file.handle());
    return state;
}

} // namespace files
