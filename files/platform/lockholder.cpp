#include "files/platform/lockholder.h"

#include "files/platform/ownership.h"

#ifdef Q_OS_LINUX
#include <QFile>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

namespace files {

#ifdef Q_OS_LINUX

std::optional<LockHolder> flockHolder(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    // The table names a file by major:minor (hex) and inode (decimal).
    const QByteArray file = QByteArray::number(::major(st.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(::minor(st.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(quint64(st.st_ino));
    QFile table(QStringLiteral("/proc/locks"));
    if (!table.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; a line with "->"
    // is a process waiting for the lock, not holding it.
    // Read whole: the table's size shows as 0, so Qt's atEnd() would stop at once.
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields.at(1) != "FLOCK" || fields.at(5).toLower() != file)
            continue;
        bool isNumber = false;
        const qint64 process = fields.at(4).toLongLong(&isNumber);
        if (!isNumber || process <= 0)
            continue;
        if (const std::optional<uint> user = ownerOf(QStringLiteral("/proc/%1").arg(process)))
            return LockHolder{process, *user};
    }
    return std::nullopt;
}

#else

std::optional<LockHolder> flockHolder(const QString &) { return std::nullopt; }

#endif

} // namespace files
