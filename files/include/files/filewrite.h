#pragma once

#include "files/error.h"
#include "files/fence.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace files {

// Every function here checks each step of a write (write, flush, sync,
// rename) and reports the first that failed, so that a full disk is never
// taken for success. Each asks its fence (see fence.h) right before the
// step that cannot be taken back, and stops with the fence's error. Errors name the file and the reason (see error.h).
// A file is never written through a link another user planted, and a
// replaced file keeps its owner and mode. Each write names the prefix of its
// temporary files (see temporaries.h): the program's own, so that what a
// write cut short leaves behind can be told from the user's files.

// Replaces the file with bytes: written to a temporary file beside it,
// synced to disk, then renamed over it, so the file is either wholly old or
// wholly new. Nothing on success; a folder whose change could not be
// synced is a failure (FolderNotSynced), the file may then not be there
// after a power cut.
[[nodiscard]] std::optional<Error> writeFileAtomically(const QString &path, const QByteArray &bytes,
                                                       QStringView temporaryPrefix, const Fence &fence = {});

// How long a replace waits for other programs that have the file open for
// writing, before it and again after it.
inline constexpr std::chrono::milliseconds WritersWait{2000};

// As writeFileAtomically, for a file that is not there yet: put in place
// only while nothing stands at path, so that a file another program made
// meanwhile is never replaced (it is then refused: MadeMeanwhile). Where the file system cannot rename only to a new
// name, a last check just before the rename stands in.
[[nodiscard]] std::optional<Error> createFileAtomically(const QString &path, const QByteArray &bytes,
                                                        QStringView temporaryPrefix, const Fence &fence = {});

struct ReplaceResult {
    // OpenForWriting: another program kept the file open for writing
    // throughout the wait. Only Replaced changed the file.
    enum class Status { Replaced, ChangedOnDisk, OpenForWriting, Failed };
    Status status = Status::Failed;
    std::optional<Error> error; // for OpenForWriting and Failed
    Warnings warnings;          // for Replaced: what another program may have lost
};

// As writeFileAtomically, but only while the file still holds exactly
// expected: it is compared just before the rename, and nothing changes when
// another program changed it or has it open for writing. A program that
// opens the old file while it is being replaced is waited for, and what it
// added goes to the end of the new file; where that cannot be done, where
// it changed the old file otherwise, or where the system cannot tell of
// such programs (on network and FUSE file systems it never can: the
// server's programs are not seen), a warning says so.
[[nodiscard]] ReplaceResult replaceUnchangedFile(const QString &path, const QByteArray &bytes,
                                                 const QByteArray &expected, QStringView temporaryPrefix,
                                                 const Fence &fence = {},
                                                 std::chrono::milliseconds writersWait = WritersWait);

struct AppendResult {
    std::optional<Error> error; // nothing on success
    qint64 oldSize = 0;         // the file's size before, for undoAppend
    bool existed = false;       // whether the file was there before, for undoAppend
    QByteArray written;         // the bytes appended, for undoAppend
};

// Appends lines (each ending in lineBreak) to the file, creating it; when
// the file's last line lacks a line break, lineBreak comes first. Synced to
// disk. On any failure the file is cut back to its old size (removed when
// this made it). A file whose end cannot be read is refused rather than
// guessed at. When another program put a new file in its place while the
// lines were written, they are in the old file only: ReplacedMeanwhile.
[[nodiscard]] AppendResult appendLines(const QString &path, const QByteArray &lines,
                                       const QByteArray &lineBreak = "\r\n", const Fence &fence = {});

// Undoes an append of written at size: takes those bytes out of the file
// (cuts it back, or removes it when the append made it and it holds
// nothing else), and only those: bytes another program appended after them
// stay, the rest of the file rewritten as a replace does. Nothing on
// success and where they are gone already; NotOwnAppend, and nothing
// changed, when the bytes at size are not written.
[[nodiscard]] std::optional<Error> undoAppend(const QString &path, bool existed, qint64 size, const QByteArray &written,
                                              QStringView temporaryPrefix, const Fence &fence = {});

} // namespace files
