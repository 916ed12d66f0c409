#pragma once

#include <QFileDevice>

namespace files {

// Cuts the open file back to size bytes: ftruncate where the system has it
// (Q_OS_UNIX), else QFileDevice::resize. 0, or the error number of the
// failed cut.
[[nodiscard]] int truncateTo(QFileDevice &file, qint64 size);

} // namespace files
