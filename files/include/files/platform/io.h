#pragma once

#include <QByteArray>
#include <QFileDevice>

#include <optional>

namespace files {

// Reading and writing an open file with the system's own calls where it
// has them (Q_OS_UNIX: write, pread, SIGXFSZ), so that every failure shows
// at the call that caused it, with its error number; elsewhere through Qt.

// Writes all of bytes at the file's position; 0, or the error number of the
// failed write.
[[nodiscard]] int writeAll(QFileDevice &file, const QByteArray &bytes);

// The whole content of the open file, from its start; nothing when it
// cannot be read.
[[nodiscard]] std::optional<QByteArray> contentOf(QFileDevice &file);

// Lets what is written to standard output reach it byte for byte: Windows
// would otherwise turn each LF into CR LF (_setmode, Q_OS_WIN); elsewhere
// it already does. Call once nothing buffered is left in stdout.
void writeStandardOutputAsBytes();

// Lets a write beyond the process's file size limit fail with a reason that
// is told to the user (EFBIG), instead of ending the program with SIGXFSZ
// midway through a file. Programs call it once at start.
void reportFileSizeLimit();

} // namespace files
