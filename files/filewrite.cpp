#include "files/filewrite.h"

#include "files/folders.h"
#include "files/platform/filesystem.h"
#include "files/platform/identity.h"
#include "files/platform/io.h"
#include "files/platform/metadata.h"
#include "files/platform/ownership.h"
#include "files/platform/readlease.h"
#include "files/platform/rename.h"
#include "files/platform/safeopen.h"
#include "files/platform/sync.h"
#include "files/platform/truncate.h"
#include "files/temporaries.h"
#include "files/textencoding.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>

#include <cerrno>
#include <mutex>
#include <optional>

namespace files {

namespace {

Error cannotWrite(const QString &path, int errorNumber, const QString &systemText = {})
{
    return {.what = Failure::CannotWrite, .systemError = errorNumber, .systemText = systemText, .path = path};
}

// Why opening a file for writing failed: a folder in its place, else the
// error number the failed open left.
Error cannotOpen(const QString &path, int errorNumber, const QString &qtReason)
{
    if (QFileInfo(path).isDir())
        return cannotWrite(path, EISDIR);
    return cannotWrite(path, errorNumber, errorNumber != 0 ? QString() : qtReason);
}

Error unchanged(Error error)
{
    error.left = Left::Unchanged;
    return error;
}

QString folderOf(const QString &path) { return QFileInfo(path).absolutePath(); }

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

// Removes what writes cut short left in folder. A folder this process
// swept with the same prefix within the last second is not listed again:
// a run that writes thousands of files into one folder (a vdir) would
// otherwise list it once for every file.
void sweepLeftTemporaries(const QString &folder, QStringView prefix)
{
    static std::mutex mutex;
    static QHash<QString, std::chrono::steady_clock::time_point> swept;
    const QString key = prefix.toString() + u'\n' + folder;
    const auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(mutex);
        const auto last = swept.constFind(key);
        if (last != swept.cend() && now - *last < std::chrono::seconds(1))
            return;
        swept.insert(key, now);
    }
    removeLeftTemporaries(folder, prefix);
}

struct Staged {
    std::optional<TemporaryFile> temporary; // holds the bytes, synced
    QString target;                         // what it is to replace
    std::optional<Error> error;             // why there is none
};

// Writes and syncs bytes to a temporary file beside the file path names,
// unbuffered, so that every failure shows at the call that caused it. The
// temporary file gets the metadata of the one it replaces.
Staged stage(const QString &path, const QByteArray &bytes, QStringView temporaryPrefix)
{
    if (std::optional<Error> unsafe = unsafeFileReason(path))
        return {{}, {}, unchanged(*unsafe)};
    // Another name of the file would keep the old content, apart from the new.
    if (hasOtherNames(path))
        return {{}, {}, Error{.what = Failure::HardLinked, .path = path}};
    Staged staged;
    staged.target = resolved(path);
    // The folder's permission would let a rename replace it, but a file the
    // user made read-only is not to be changed.
    if (QFileInfo::exists(staged.target) && !QFileInfo(staged.target).isWritable())
        return {{}, {}, cannotWrite(path, EACCES)};
    // A file put in its place would be this user's, in this user's group.
    if (QFileInfo::exists(staged.target))
        if (std::optional<Error> kept = ownershipNotKept(staged.target))
            return {{}, {}, unchanged(*kept)};
    const QString folder = folderOf(staged.target);
    sweepLeftTemporaries(folder, temporaryPrefix);
    std::variant<TemporaryFile, int> made = TemporaryFile::create(folder, temporaryPrefix);
    if (const int *error = std::get_if<int>(&made))
        return {{}, {}, cannotWrite(path, *error)};
    staged.temporary.emplace(std::move(std::get<TemporaryFile>(made)));
    QFile &file = staged.temporary->file();
    copyMetadata(file, staged.target);
    int error = writeAll(file, bytes);
    if (error == 0)
        error = syncData(file);
    if (error != 0)
        return {{}, {}, cannotWrite(path, error)};
    return staged;
}

// The rename's folder synced: a failure there is the write's failure, the
// file may not be in place after a power cut.
std::optional<Error> syncedFolder(const QString &target)
{
    const QString folder = folderOf(target);
    if (const int error = syncFolder(folder); error != 0)
        return Error{.what = Failure::FolderNotSynced, .systemError = error, .path = folder};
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
    std::optional<Error> error;
    QString oldName{}; // for Replaced: a name the old file keeps until what was written to it is carried over
};

// Puts the new file in place in one swap, then looks at what came out. It
// is the file as read, which is then removed, as a rename over it would
// have; or it is a file another program renamed over it just before (an
// editor saving), which is swapped back, and nothing is changed. Where the
// file system cannot swap, a plain rename: a rename by another program
// between the last compare and this one is then not seen.
Swapped swapIn(const Staged &staged, const QString &path, const QFile &oldFile, QStringView temporaryPrefix)
{
    using Status = ReplaceResult::Status;
    const QString temporary = staged.temporary->path();
    int error = exchange(temporary, staged.target);
    QString oldName;
    if (error == ENOTSUP) {
        // The old file keeps a second name until what other programs wrote
        // to it is carried over: read under a name not read before, it is
        // read as the server has it, not as a network file system's cache
        // of the open file holds it.
        oldName = temporaryName(folderOf(staged.target), temporaryPrefix);
        if (addName(staged.target, oldName) != 0)
            oldName.clear();
        error = renameOver(temporary, staged.target);
        if (error != 0 && !oldName.isEmpty())
            QFile::remove(oldName);
    }
    if (error == ENOENT && !isPresent(staged.target))
        return {Status::ChangedOnDisk, {}}; // removed by another program
    if (error != 0)
        return {Status::Failed, cannotWrite(path, error)};
    if (!isPresent(temporary))
        return {Status::Replaced, {}, oldName};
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
            Error{.what = Failure::ReplacedTwice, .systemError = error, .path = path, .otherPath = kept}};
}

// After the swap: bytes another program wrote to the old file go to the
// end of the new one. Returns what the user must be told; empty when all
// is well. None: no program had the file open for writing just before the
// swap, Unknown: the system cannot tell. oldName: the old file's second
// name, read instead of the open file and then removed.
Warnings carryOver(const QString &path, QFile &opened, const QString &oldName, const QByteArray &expected,
                   Writers before, std::chrono::milliseconds writersWait, const Fence &fence)
{
    QFile reopened;
    const bool fresh = !oldName.isEmpty() && !openForReading(oldName, reopened);
    QFile &old = fresh ? reopened : opened;
    const auto removeOldName = qScopeGuard([&] {
        if (!oldName.isEmpty())
            QFile::remove(oldName);
    });
    Warnings warnings;
    // Another program that opened the old file in the instant before the
    // swap is waited for, so that all it writes is carried over.
    const Writers after = before == Writers::Unknown ? Writers::Unknown : waitForWriters(old, writersWait);
    if (after == Writers::Open)
        warnings.append({.what = Failure::WriterStillOpen, .path = path});
    else if (after == Writers::Unknown)
        warnings.append({.what = Failure::WritersUnknown, .path = path});
    const std::optional<QByteArray> now = contentOf(old);
    if (!now || *now == expected)
        return after == Writers::None ? Warnings() : warnings;
    if (now->size() > expected.size() && now->startsWith(expected)) {
        const QByteArray added = now->sliced(expected.size());
        const AppendResult carried = appendLines(path, added, "\r\n", fence);
        if (carried.error)
            warnings << *carried.error
                     << Error{.what = Failure::NotCarriedOver, .path = path, .text = readableText(added)};
        return warnings;
    }
    warnings.append({.what = Failure::RewrittenMeanwhile, .path = path});
    return warnings;
}

} // namespace

std::optional<Error> writeFileAtomically(const QString &path, const QByteArray &bytes, QStringView temporaryPrefix,
                                         const Fence &fence)
{
    const Staged staged = stage(path, bytes, temporaryPrefix);
    if (staged.error)
        return staged.error;
    if (std::optional<Error> lost = lostLock(fence))
        return lost;
    if (const int error = renameOver(staged.temporary->path(), staged.target); error != 0)
        return cannotWrite(path, error);
    return syncedFolder(staged.target);
}

std::optional<Error> createFileAtomically(const QString &path, const QByteArray &bytes, QStringView temporaryPrefix,
                                          const Fence &fence)
{
    const Staged staged = stage(path, bytes, temporaryPrefix);
    if (staged.error)
        return staged.error;
    if (std::optional<Error> lost = lostLock(fence))
        return lost;
    if (const int error = renameToNew(staged.temporary->path(), staged.target); error == EEXIST)
        return Error{.what = Failure::MadeMeanwhile, .path = path};
    else if (error != 0)
        return cannotWrite(path, error);
    return syncedFolder(staged.target);
}

ReplaceResult replaceUnchangedFile(const QString &path, const QByteArray &bytes, const QByteArray &expected,
                                   QStringView temporaryPrefix, const Fence &fence,
                                   std::chrono::milliseconds writersWait)
{
    using Status = ReplaceResult::Status;
    // The old file stays open, so that whatever is written to it while it is
    // being replaced can still be found.
    QFile oldFile;
    if (std::optional<Error> error = openForReading(path, oldFile)) {
        if (!isPresent(path))
            return {Status::ChangedOnDisk, {}, {}};
        return {Status::Failed, unchanged(*error), {}};
    }
    if (contentOf(oldFile) != expected)
        return {Status::ChangedOnDisk, {}, {}};
    const Staged staged = stage(path, bytes, temporaryPrefix);
    if (staged.error)
        return {Status::Failed, staged.error, {}};

    // A lease on a network or FUSE file system is this computer's alone: the
    // server's programs and other computers' are not seen.
    const Writers writers = changesFromElsewhereUnseen(folderOf(staged.target)) ? Writers::Unknown
                                                                                : waitForWriters(oldFile, writersWait);
    if (writers == Writers::Open)
        return {Status::OpenForWriting, Error{.what = Failure::OpenForWriting, .path = path}, {}};
    if (!namesFile(path, oldFile) || contentOf(oldFile) != expected)
        return {Status::ChangedOnDisk, {}, {}};
    if (std::optional<Error> lost = lostLock(fence))
        return {Status::Failed, lost, {}};
    const Swapped swapped = swapIn(staged, path, oldFile, temporaryPrefix);
    if (swapped.status != Status::Replaced)
        return {swapped.status, swapped.error, {}};
    Warnings warnings;
    if (std::optional<Error> unsynced = syncedFolder(staged.target))
        warnings.append(*unsynced);
    return {Status::Replaced,
            {},
            warnings + carryOver(path, oldFile, swapped.oldName, expected, writers, writersWait, fence)};
}

namespace {

// Whether the file at path holds bytes at offset: the append's lines are in
// the file that is there now, not in one another program replaced.
bool holdsAt(const QString &path, qint64 offset, const QByteArray &bytes)
{
    QFile now;
    if (openForReading(path, now) || !now.seek(offset))
        return false;
    return now.read(bytes.size()) == bytes;
}

} // namespace

AppendResult appendLines(const QString &path, const QByteArray &lines, const QByteArray &lineBreak, const Fence &fence)
{
    if (std::optional<Error> unsafe = unsafeFileReason(path))
        return {unchanged(*unsafe), 0, false, {}};
    QFile f(path);
    const bool existed = f.exists();
    errno = 0;
    // Read and write: the last byte decides whether a line break must come first.
    if (!f.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return {cannotOpen(path, errno, f.errorString()), 0, existed, {}};
    const qint64 oldSize = f.size();
    QByteArray bytes = lines;
    if (oldSize > 0) {
        char last = 0;
        if (!f.seek(oldSize - 1) || f.read(&last, 1) != 1)
            return {Error{.what = Failure::EndUnreadable, .path = path}, oldSize, existed, {}};
        if (last != '\n' && last != '\r')
            bytes.prepend(lineBreak);
    }
    if (!f.seek(oldSize))
        return {cannotWrite(path, 0, f.errorString()), oldSize, existed, {}};
    if (std::optional<Error> lost = lostLock(fence))
        return {unchanged(*lost), oldSize, existed, {}};
    int error = writeAll(f, bytes);
    if (error == 0)
        error = syncData(f);
    if (error != 0) {
        // A torn last line would be read as an entry by the next clean-up.
        const bool restored = existed ? truncateTo(f, oldSize) == 0 && syncData(f) == 0 : f.remove();
        Error message = cannotWrite(path, error);
        if (!restored)
            message.left = Left::TornLineMayRemain;
        return {message, oldSize, existed, {}};
    }
    if (!holdsAt(path, oldSize, bytes))
        return {Error{.what = Failure::ReplacedMeanwhile, .path = path}, oldSize, existed, {}};
    return {{}, oldSize, existed, bytes};
}

std::optional<Error> undoAppend(const QString &path, bool existed, qint64 size, const QByteArray &written,
                                QStringView temporaryPrefix, const Fence &fence)
{
    if (!isPresent(path))
        return {};
    if (std::optional<Error> unsafe = unsafeFileReason(path))
        return unsafe;
    QFile f(path);
    errno = 0;
    if (!f.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return cannotOpen(path, errno, f.errorString());
    const std::optional<QByteArray> content = contentOf(f);
    if (!content)
        return Error{.what = Failure::CannotRead, .path = path};
    const qint64 end = size + written.size();
    if (content->size() == size)
        return {}; // never appended, or cut back already
    if (content->size() < end || content->sliced(size, written.size()) != written)
        return Error{.what = Failure::NotOwnAppend, .path = path};
    if (std::optional<Error> lost = lostLock(fence))
        return lost;
    if (content->size() > end) {
        // Another program appended after these bytes: they stay. Open for
        // writing here, the file would count as another writer's.
        f.close();
        const QByteArray kept = content->first(size) + content->sliced(end);
        const ReplaceResult replaced = replaceUnchangedFile(path, kept, *content, temporaryPrefix, fence);
        if (replaced.status == ReplaceResult::Status::ChangedOnDisk)
            return Error{.what = Failure::NotOwnAppend, .path = path};
        return replaced.error;
    }
    if (!existed && size == 0) {
        if (f.remove())
            return {};
        return cannotWrite(path, 0, f.errorString());
    }
    int error = truncateTo(f, size);
    if (error == 0)
        error = syncData(f);
    if (error != 0)
        return cannotWrite(path, error);
    return {};
}

} // namespace files
