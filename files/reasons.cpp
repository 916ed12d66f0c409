/*
 * Turns errno values into messages for the user, and paths into the system's separator form.
 */
#include "files/reasons.h"

#include <QDir>

#include <cerrno>
#include <cstring>

namespace files {

QString systemReason(int errorNumber)
{
    switch (errorNumber) {
    // Disk-full and quota-exceeded share one message, as do EACCES and EPERM. EDQUOT is matched
    // only where the platform defines it.
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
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
    case EFBIG:
        return QStringLiteral("ファイルの大きさの上限を超えます");
    default:
        // Any other number falls back to the C library's text, decoded as local 8-bit.
        return QString::fromLocal8Bit(std::strerror(errorNumber));
    }
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace files
