#include "files/filewrite.h"

#include "files/folders.h"
#include "files/platform/identity.h"
#include "files/platform/io.h"
#include "files/platform/metadata.h"
#include "files/platform/readlease.h"
#include "files/platform/rename.h"
#include "files/platform/safeopen.h"
#include "files/platform/sync.h"
#include "files/platform/truncate.h"
#include "files/reasons.h"
#include "files/temporaries.h"
#include "files/textencoding.h"

#include <QFile>
#include <QFileInfo>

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

// The file a write replaces: the one path names, through the user's own
// links (checked before), so that a link stays a link.
QString resolved(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    if (const QString canonical = info.canonicalFilePath(); !canonical.isEmpty())
        return canonical;
    // A link to a file not made yet: the file it names.
    QString at = info.absoluteFilePath();
    for (int depth = 0; depth < 40 && QFileInfo(at).isSymLink(); ++depth)
        at = QFileInfo(at).symLinkTarget();
    return at;
}

struct Staged {
    std::optional<TemporaryFile> temporary; // holds the bytes, synced
    QString target;                         // what it is to replace
    QString error;                          // why there is none
};

// Writes and syncs bytes to a temporary file beside the file path names,
// unbuffered, so that every failure shows at the call that caused it. The
// temporary file gets the metadata of the one it replaces.
Staged stage(const QString &path, const QByteArray &bytes, QStringView temporaryPrefix)
{
    if (const QString unsafe = unsafeFileReason(path); !unsafe.isEmpty())
        return {{}, {}, unsafe + QStringLiteral("ファイルは変更していません。")};
    // Another name of the file would keep the old content, apart from the new.
    if (hasOtherNames(path))
        return {{}, {}, QStringLiteral("ファイル %1 にはほかの名前（ハードリンク）もあり、置き換えるとそちらに古い内容が残るため、"
                                       "書き込みません。同じファイルを二つの名前で使うにはシンボリックリンクにしてください。"
                                       "ファイルは変更していません。")
                            .arg(native(path))};
    Staged staged;
    staged.target = resolved(path);
    // The folder's permission would let a rename replace it, but a file the
    // user made read-only is not to be changed.
    if (QFileInfo::exists(staged.target) && !QFileInfo(staged.target).isWritable())
        return {{}, {}, cannotWrite(path, systemReason(EACCES))};
    const QString folder = folderOf(staged.target);
    removeLeftTemporaries(folder, temporaryPrefix);
    std::variant<TemporaryFile, int> made = TemporaryFile::create(folder, temporaryPrefix);
    if (const int *error = std::get_if<int>(&made))
        return {{}, {}, cannotWrite(path, systemReason(*error))};
    staged.temporary.emplace(std::move(std::get<TemporaryFile>(made)));
    QFile &file = staged.temporary->file();
    copyMetadata(file, staged.target);
    int error = writeAll(file, bytes);
    if (error == 0)
        error = syncData(file);
    if (error != 0)
        return {{}, {}, cannotWrite(path, systemReason(error))};
    return staged;
}

QString commit(const Staged &staged, const QString &path)
{
    if (const int error = renameOver(staged.temporary->path(), staged.target); error != 0)
        return cannotWrite(path, systemReason(error));
    return {};
}

// Where a file another program put in place is kept when it cannot go
// back: beside the file, under a name of its own.
QString keepAside(const QString &from, const QString &target)
{
    for (int n = 1; n < 100; ++n) {
        const QString kept = QStringLiteral("%1.kept%2").arg(target).arg(n);
        if (renameToNew(from, kept) == 0)
            return kept;
    }
    return from;
}

struct Swapped {
    ReplaceResult::Status status = ReplaceResult::Status::Failed;
    QString error;
};

// Puts the new file in place in one swap, then looks at what came out. It
// is the file as read, which is then removed, as a rename over it would
// have; or it is a file another program renamed over it just before (an
// editor saving), which is swapped back, and nothing is changed. Where the
// file system cannot swap, a plain rename: a rename by another program
// between the last compare and this one is then not seen.
Swapped swapIn(const Staged &staged, const QString &path, const QFile &oldFile)
{
    using Status = ReplaceResult::Status;
    const QString temporary = staged.temporary->path();
    int error = exchange(temporary, staged.target);
    if (error == ENOTSUP)
        error = renameOver(temporary, staged.target);
    if (error == ENOENT && !isPresent(staged.target))
        return {Status::ChangedOnDisk, {}}; // removed by another program
    if (error != 0)
        return {Status::Failed, cannotWrite(path, systemReason(error))};
    if (!isPresent(temporary))
        return {Status::Replaced, {}};
    if (namesFile(temporary, oldFile)) {
        QFile::remove(temporary);
        return {Status::Replaced, {}};
    }
    error = exchange(temporary, staged.target);
    if (error == 0 && namesFile(temporary, staged.temporary->file()))
        return {Status::ChangedOnDisk, {}};
    // Renamed over again between the two swaps: the newest file goes back
    // in place, and the one it replaced is kept beside it.
    if (error == 0)
        error = exchange(temporary, staged.target);
    const QString kept = keepAside(temporary, staged.target);
    return {Status::Failed,
            QStringLiteral("ほかのプログラムがファイル %1 を続けて置き換えたため、書き込みをやめました。"
                           "そのプログラムが置き換える前の内容は %2 に残しています。")
                .arg(native(path), native(kept))
                + (error != 0 ? QStringLiteral("（%1）").arg(systemReason(error)) : QString())};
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

QString writeFileAtomically(const QString &path, const QByteArray &bytes, QStringView temporaryPrefix)
{
    const Staged staged = stage(path, bytes, temporaryPrefix);
    if (!staged.error.isEmpty())
        return staged.error;
    if (const QString error = commit(staged, path); !error.isEmpty())
        return error;
    (void)syncFolder(folderOf(staged.target));
    return {};
}

QString createFileAtomically(const QString &path, const QByteArray &bytes, QStringView temporaryPrefix)
{
    const Staged staged = stage(path, bytes, temporaryPrefix);
    if (!staged.error.isEmpty())
        return staged.error;
    if (const int error = renameToNew(staged.temporary->path(), staged.target); error == EEXIST)
        return QStringLiteral("ほかのプログラムがファイル %1 を作ったところなので、書き込みませんでした。").arg(native(path));
    else if (error != 0)
        return cannotWrite(path, systemReason(error));
    (void)syncFolder(folderOf(staged.target));
    return {};
}

ReplaceResult replaceUnchangedFile(const QString &path, const QByteArray &bytes, const QByteArray &expected,
                                   QStringView temporaryPrefix, std::chrono::milliseconds writersWait)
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
    const Staged staged = stage(path, bytes, temporaryPrefix);
    if (!staged.error.isEmpty())
        return {Status::Failed, staged.error, {}};

    // While the lease is held, a program that opens the old file for writing
    // waits, and the lease tells that one did.
    ReadLease lease(oldFile, writersWait);
    const ReadLease::State leaseState = lease.state();
    if (leaseState == ReadLease::State::OpenForWriting) {
        return {Status::OpenForWriting,
                QStringLiteral("ほかのプログラムがファイル %1 を書き込み用に開いたままです。"
                               "そのプログラムを閉じてからもう一度試してください。ファイルは変更していません。")
                    .arg(native(path)),
                {}};
    }
    if (!namesFile(path, oldFile) || contentOf(oldFile) != expected)
        return {Status::ChangedOnDisk, {}, {}};
    if (const Swapped swapped = swapIn(staged, path, oldFile); swapped.status != Status::Replaced)
        return {swapped.status, swapped.error, {}};
    QString warning;
    const QString folder = folderOf(staged.target);
    if (const int error = syncFolder(folder); error != 0)
        warning = QStringLiteral("フォルダ %1 への変更をディスクに確定できませんでした（%2）。")
                      .arg(native(folder), systemReason(error));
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
