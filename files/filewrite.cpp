#include "files/filewrite.h"

#include "files/folders.h"
#include "files/platform/identity.h"
#include "files/platform/io.h"
#include "files/platform/ownership.h"
#include "files/platform/readlease.h"
#include "files/platform/safeopen.h"
#include "files/platform/sync.h"
#include "files/platform/truncate.h"
#include "files/reasons.h"
#include "files/temporaries.h"
#include "files/textencoding.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <optional>

namespace files {

namespace {

QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("ファイル %1 に書き込めません（%2）。").arg(native(path), reason);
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

// Drops the temporary file, and its note.
void cancel(QSaveFile &file, const QString &notes)
{
    file.cancelWriting();
    file.commit(); // removes the temporary file: a cancelled save writes nothing
    if (!notes.isEmpty())
        removeNotedTemporaries(notes);
}

struct Staged {
    QString error; // empty when the temporary file holds bytes, synced
};

// Opens the save file unbuffered and writes and syncs bytes to it, so that
// every failure shows at the call that caused it. The file gets the owner
// and mode of the one it replaces.
Staged stage(QSaveFile &file, const QString &path, const QByteArray &bytes, const QString &notes)
{
    if (const QString unsafe = unsafeFileReason(path); !unsafe.isEmpty())
        return {unsafe + QStringLiteral("ファイルは変更していません。")};
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {cannotWrite(path, openReason(path, errno, file.errorString()))};
    // The next writer that holds the folder's lock removes what a write cut
    // short leaves behind.
    if (!notes.isEmpty())
        noteTemporary(file, path, notes);
    copyOwnerAndMode(file, path);
    int error = writeAll(file, bytes);
    if (error == 0)
        error = syncData(file);
    if (error != 0) {
        cancel(file, notes);
        return {cannotWrite(path, systemReason(error))};
    }
    return {};
}

QString commit(QSaveFile &file, const QString &path, const QString &notes)
{
    errno = 0;
    const bool committed = file.commit();
    const int error = errno;
    if (!notes.isEmpty())
        removeNotedTemporaries(notes);
    errno = error;
    if (committed)
        return {};
    return cannotWrite(path, errno != 0 ? systemReason(errno) : file.errorString());
}

// After the rename: bytes another program wrote to the old file go to the
// end of the new one. Returns what the user must be told; empty when all is
// well.
QString carryOver(const QString &path, QFile &old, const QByteArray &expected, ReadLease::State lease, bool leaseBroken,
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
                + readableText(added);
    }
    return warning;
}

} // namespace

QString writeFileAtomically(const QString &path, const QByteArray &bytes, const QString &notes)
{
    QSaveFile file(path);
    const Staged staged = stage(file, path, bytes, notes);
    if (!staged.error.isEmpty())
        return staged.error;
    if (const QString error = commit(file, path, notes); !error.isEmpty())
        return error;
    (void)syncFolder(folderOf(path));
    return {};
}

ReplaceResult replaceUnchangedFile(const QString &path, const QByteArray &bytes, const QByteArray &expected,
                                   const QString &notes, std::chrono::milliseconds writersWait)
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
    if (contentOf(oldFile) != expected)
        return {Status::ChangedOnDisk, {}, {}};
    QSaveFile file(path);
    const Staged staged = stage(file, path, bytes, notes);
    if (!staged.error.isEmpty())
        return {Status::Failed, staged.error, {}};

    // While the lease is held, a program that opens the old file for writing
    // waits, and the lease tells that one did.
    ReadLease lease(oldFile, writersWait);
    const ReadLease::State leaseState = lease.state();
    if (leaseState == ReadLease::State::OpenForWriting) {
        cancel(file, notes);
        return {Status::OpenForWriting,
                QStringLiteral("ほかのプログラムがファイル %1 を書き込み用に開いたままです。"
                               "そのプログラムを閉じてからもう一度試してください。ファイルは変更していません。")
                    .arg(native(path)),
                {}};
    }
    if (!namesFile(path, oldFile) || contentOf(oldFile) != expected) {
        cancel(file, notes);
        return {Status::ChangedOnDisk, {}, {}};
    }
    if (const QString error = commit(file, path, notes); !error.isEmpty())
        return {Status::Failed, error, {}};
    QString warning;
    if (const int error = syncFolder(folderOf(path)); error != 0)
        warning = QStringLiteral("フォルダ %1 への変更をディスクに確定できませんでした（%2）。")
                      .arg(native(folderOf(path)), systemReason(error));
    const bool broken = lease.release();
    return {Status::Replaced, {}, warning + carryOver(path, oldFile, expected, leaseState, broken, writersWait)};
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
    int error = writeAll(f, bytes);
    if (error == 0)
        error = syncData(f);
    if (error != 0) {
        // A torn last line would be read as an entry by the next clean-up.
        const bool restored = existed ? truncateTo(f, oldSize) == 0 && syncData(f) == 0 : f.remove();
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
    int error = truncateTo(f, size);
    if (error == 0)
        error = syncData(f);
    if (error != 0)
        return cannotWrite(path, systemReason(error));
    return {};
}

} // namespace files
