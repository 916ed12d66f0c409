#pragma once

#include <QFileDevice>

#include <chrono>

namespace files {

// Whether other programs have an open file open for writing too: the
// system's word, from a read lease (F_SETLEASE, Q_OS_LINUX), which is
// refused while any program has the file open for writing. The lease is
// let go the instant it is granted, so that no program ever waits on this
// one, even while it is stopped. Elsewhere, and where the system gives no
// lease (a file another user owns), Unknown; on a network or FUSE file
// system a lease says nothing of the server's programs, and the caller
// does not ask.
enum class Writers { None, Open, Unknown };

// Waits up to wait until no other program has the file open for writing;
// the state found last.
[[nodiscard]] Writers waitForWriters(const QFileDevice &file, std::chrono::milliseconds wait);

} // namespace files
