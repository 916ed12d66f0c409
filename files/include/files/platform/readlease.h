#pragma once

#include <QFileDevice>

#include <chrono>

namespace files {

// A read lease on an open file: the system's word on whether another
// program has the file open for writing. While this process holds it, a
// program that opens the file for writing waits until it is let go, and
// the lease records that one tried. Linux only (F_SETLEASE, Q_OS_LINUX);
// elsewhere, and where the system gives none (a file another user owns, a
// network file system), the state is Unknown.
class ReadLease {
public:
    enum class State { Held, OpenForWriting, Unknown };

    // Takes the lease on file (open read-only), waiting up to wait while
    // other programs still have it open for writing.
    ReadLease(const QFileDevice &file, std::chrono::milliseconds wait);
    ~ReadLease();
    ReadLease(const ReadLease &) = delete;
    ReadLease &operator=(const ReadLease &) = delete;

    [[nodiscard]] State state() const { return m_state; }

    // Lets the lease go; true when a program tried to open the file for
    // writing while it was held (it opens the file once the lease is gone).
    [[nodiscard]] bool release();

private:
    int m_fd;
    State m_state = State::Unknown;
};

// Waits up to wait until no other program has the file open for writing;
// the state found last (Held means none has, the lease is not kept).
[[nodiscard]] ReadLease::State waitForWriters(const QFileDevice &file, std::chrono::milliseconds wait);

} // namespace files
