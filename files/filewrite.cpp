#include "filewrite.h"

#include "datafile.h"
#include "datafolder.h"
#include "readlease.h"
#include "safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <optional>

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

// The whole content of the file open as fd, from its start; nothing when it
// cannot be read.
std::optional<QByteArray> contentOf(int fd)
{
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, bytes.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (got == 0)
            return bytes;
        bytes.append(buffer, got);
    }
}

// Why opening a file for writing failed: a folder in its place, else the
// error number the failed open left.
QString openReason(const QString &path, int errorNumber, const QString &qtReason)
{
    if (QFileInfo(path).isDir())
        return systemReason(EISDIR);
    return errorNumber != 0 ? systemReason(errorNumber) : qtReason;
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

bool isLockedFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name == DataFileName || name == JournalFileName;
}

// Drops the temporary file, and its note.
void cancel(QSaveFile &file, const QString &path)
{
    file.cancelWriting();
    file.commit(); // removes the temporary file: a cancelled save writes nothing
    if (isLockedFile(path))
        removeNotedTemporaries(folderOf(path));
}

struct Staged {
    QString error; // empty when the temporary file holds bytes, synced
};

// Opens the save file unbuffered and writes and syncs bytes to it, so that
// every failure shows at the call that caused it. The file gets the owner
// and mode of the one it replaces.
Staged stage(QSaveFile &file, const QString &path, const QByteArray &bytes)
{
    if (const QString unsafe = unsafeFileReason(path); !unsafe.isEmpty())
        return {unsafe + QStringLiteral("ファイルは変更していません。")};
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {cannotWrite(path, openReason(path, errno, file.errorString()))};
    // The files whose writers hold the folder's lock; their next writer
    // removes what a write cut short leaves behind.
    if (isLockedFile(path))
        noteTemporary(file.handle(), path);
    copyOwnerAndMode(file.handle(), path);
    int error = writeAll(file.handle(), bytes);
    if (error == 0 && ::fdatasync(file.handle()) != 0)
        error = errno;
    if (error != 0) {
        cancel(file, path);
        return {cannotWrite(path, systemReason(error))};
    }
    return {};
}

QString commit(QSaveFile &file, const QString &path)
{
    errno = 0;
    const bool committed = file.commit();
    const int error = errno;
    if (isLockedFile(path))
        removeNotedTemporaries(folderOf(path));
    errno = error;
    if (committed)
        return {};
    return cannotWrite(path, errno != 0 ? systemReason(errno) : file.errorString());
}

// What another program added to the old file, as the user can read it.
QString textOf(const QByteArray &bytes)
{
    return decodeDataFile(bytes).lines.join(u'\n');
}

// After the rename: bytes another program wrote to the old file go to the
// end of the new one. Returns what the user must be told; empty when all is
// well.
QString carryOver(const QString &path, int old, const QByteArray &expected, ReadLease::State lease, bool leaseBroken,
                  std::chrono::milliseconds writersWait)
{
    // Held and never broken: no program had the file open for writing when
    // the lease was taken, and none opened it until the rename.
    if (lease == ReadLease::State::Held && !leaseBroken)
        return {};
    QString warning;
    if (leaseBroken && waitForWriters(old, writersWait) == ReadLease::State::OpenForWriting) {
        warning = QStringLiteral("ほかのプログラムが置き換えの間にファイル %1 を開き、まだ閉じていません。"
                                 "そのプログラムがこのあと書き込む内容はファイルに入りません。")
                      .arg(native(path));
    } else if (lease == ReadLease::State::Unknown) {
        warning = QStringLiteral("ファイル %1 にほかのプログラムが同時に書き込んでいないかは、このシステムでは確かめられません。"
                                 "書き込んでいた場合、その内容は失われている可能性があります。")
                      .arg(native(path));
    }
    const std::optional<QByteArray> now = contentOf(old);
    if (now && now->size() > expected.size() && now->startsWith(expected)) {
        const QByteArray added = now->sliced(expected.size());
        const AppendResult carried = appendLines(path, added);
        if (!carried.error.isEmpty())
            warning += carried.error
                + QStringLiteral("ほかのプログラムが置き換えの間に追加した次の内容はファイルに入っていません：\n")
                + textOf(added);
    }
    return warning;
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
    case EFBIG:
        return QStringLiteral("ファイルの大きさの上限を超えます");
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
    if (const QString error = commit(file, path); !error.isEmpty())
        return error;
    (void)syncFolder(folderOf(path));
    return {};
}

ReplaceResult replaceUnchangedFile(const QString &path, const QByteArray &bytes, const QByteArray &expected,
                                   std::chrono::milliseconds writersWait)
{
    using Status = ReplaceResult::Status;
    // The old file stays open, so that whatever is written to it while it is
    // being replaced can still be found.
    QFile oldFile;
    if (const QString error = openForReading(path, oldFile); !error.isEmpty()) {
        if (!isPresent(path))
            return {Status::ChangedOnDisk, {}, {}};
        return {Status::Failed, error + QStringLiteral("ファイルは変更していません。"), {}};
    }
    const int old = oldFile.handle();
    if (contentOf(old) != expected)
        return {Status::ChangedOnDisk, {}, {}};
    QSaveFile file(path);
    const Staged staged = stage(file, path, bytes);
    if (!staged.error.isEmpty())
        return {Status::Failed, staged.error, {}};

    // While the lease is held, a program that opens the old file for writing
    // waits, and the lease tells that one did.
    ReadLease lease(old, writersWait);
    const ReadLease::State leaseState = lease.state();
    if (leaseState == ReadLease::State::OpenForWriting) {
        cancel(file, path);
        return {Status::OpenForWriting,
                QStringLiteral("ほかのプログラムがファイル %1 を書き込み用に開いたままです。"
                               "そのプログラムを閉じてからもう一度試してください。ファイルは変更していません。")
                    .arg(native(path)),
                {}};
    }
    if (!namesFile(path, old) || contentOf(old) != expected) {
        cancel(file, path);
        return {Status::ChangedOnDisk, {}, {}};
    }
    if (const QString error = commit(file, path); !error.isEmpty())
        return {Status::Failed, error, {}};
    QString warning;
    if (const int error = syncFolder(folderOf(path)); error != 0)
        warning = QStringLiteral("フォルダ %1 への変更をディスクに確定できませんでした（%2）。")
                      .arg(native(folderOf(path)), systemReason(error));
    const bool broken = lease.release();
    return {Status::Replaced, {}, warning + carryOver(path, old, expected, leaseState, broken, writersWait)};
}

AppendResult appendLines(const QString &path, const QByteArray &lines, const QByteArray &lineBreak)
{
    if (const QString unsafe = unsafeFileReason(path); !unsafe.isEmpty())
        return {unsafe + QStringLiteral("ファイルは変更していません。"), 0};
    QFile f(path);
    const bool existed = f.exists();
    errno = 0;
    // Read and write: the last byte decides whether a line break must come first.
    if (!f.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return {cannotWrite(path, openReason(path, errno, f.errorString())), 0, existed};
    const qint64 oldSize = f.size();
    QByteArray bytes = lines;
    if (oldSize > 0) {
        char last = 0;
        if (!f.seek(oldSize - 1) || f.read(&last, 1) != 1)
            return {cannotWrite(path, QStringLiteral("ファイルの終わりを読めません")), oldSize, existed};
        if (last != '\n' && last != '\r')
            bytes.prepend(lineBreak);
    }
    if (!f.seek(oldSize))
        return {cannotWrite(path, f.errorString()), oldSize, existed};
    int error = writeAll(f.handle(), bytes);
    if (error == 0 && ::fdatasync(f.handle()) != 0)
        error = errno;
    if (error != 0) {
        // A torn last line would be read as an entry by the next clean-up.
        const bool restored = existed ? ::ftruncate(f.handle(), oldSize) == 0 && ::fdatasync(f.handle()) == 0
                                      : f.remove();
        QString message = cannotWrite(path, systemReason(error));
        if (!restored)
            message += QStringLiteral("書きかけの行が残っている可能性があります。");
        return {message, oldSize, existed};
    }
    return {{}, oldSize, existed};
}

QString undoAppend(const QString &path, bool existed, qint64 size)
{
    if (!isPresent(path))
        return {};
    if (const QString unsafe = unsafeFileReason(path); !unsafe.isEmpty())
        return unsafe;
    if (!existed) {
        QFile made(path);
        if (made.remove())
            return {};
        return cannotWrite(path, made.errorString());
    }
    QFile f(path);
    errno = 0;
    if (!f.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return cannotWrite(path, openReason(path, errno, f.errorString()));
    if (::ftruncate(f.handle(), size) != 0 || ::fdatasync(f.handle()) != 0)
        return cannotWrite(path, systemReason(errno));
    return {};
}

} // namespace schedule
