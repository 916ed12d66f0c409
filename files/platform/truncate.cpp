/*
 * Cuts or extends an open file to a given size, returning errno on Unix or EIO when Qt's resize
 * fails.
 */
#include "files/platform/truncate.h"

#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace files {

#ifdef Q_OS_UNIX

int truncateTo(QFileDevice &file, qint64 size) { return ::ftruncate(file.handle(), size) == 0 ? 0 : errno; }

#else

int truncateTo(QFileDevice &file, qint64 size) { return file.resize(size) ? 0 : EIO; }

#endif

} // namespace files
