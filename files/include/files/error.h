#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace files {

// What went wrong with a file, a folder or its lock. The library reports
// these as values; the program that shows them words them.
enum class Failure {
    // Reading and writing. path: the file.
    NotRegular,        // no regular file: neither read nor written
    ForeignLink,       // path is a link another user made, on the way to the file
    TooManyLinks,      // more links on the way than the system follows, or a loop
    LinkNotFollowed,   // the name itself is a link, where none may be
    CannotRead,        // systemError or systemText says why
    CannotWrite,       // systemError or systemText says why
    CannotRemove,      // systemError says why
    EndUnreadable,     // an append could not read the file's last byte
    HardLinked,        // the file has other names, which a replace would leave old
    OwnedByOther,      // another user (user) owns the file: a replace would make it this user's
    GroupNotKept,      // the file's group (user: its name) is not this user's: a replace would change it
    MadeMeanwhile,     // another program made the file just before it was to be made
    OpenForWriting,    // another program kept it open for writing throughout the wait
    ReplacedTwice,     // another program replaced it twice during the swap; otherPath: its file, kept
    ReplacedMeanwhile, // another program put a new file in place while lines were appended to the old one
    NotOwnAppend,      // an append to undo is not what the file holds past its old end; nothing changed
    // Warnings after a replace.
    FolderNotSynced,    // path: the folder whose change may not be on disk
    WriterStillOpen,    // a program that opened the old file meanwhile still has it open
    WritersUnknown,     // the system cannot tell of programs writing meanwhile
    NotCarriedOver,     // text: what another program added meanwhile, not in the file
    RewrittenMeanwhile, // another program changed the old file during the replace other than by appending
    // The folder's lock. path: the folder; otherPath: the lock file.
    LockBusy,          // another writer held the flock, holder unknown
    LockBusyProcess,   // this user's process (process, user) held it
    LockHeldByUser,    // another user's process (process, user) held it
    LockFailed,        // the folder could not be locked (systemError)
    LockFileFailed,    // the lock file could not be made (systemError)
    LockFileOfUser,    // the lock file is user's and would not open (systemError)
    LockHeldElsewhere, // another computer's process (host, process, since) holds the lock file
    LockLeftElsewhere, // another computer's stale lock file that user owns (empty: unknown) stays
    LockTakenOver,     // notice: another computer's stale lock file (host, process) was taken over
    // Something at the lock file's name (otherPath) that is no lock, left as
    // it is; user: its owner, empty when not known.
    LockNameIsLink,
    LockNameIsFolder,
    LockNameIsSpecial,  // a pipe, a device or a socket
    LockNameNotARecord, // a file that holds no lock record
    LockNotPutBack,     // a lock moved aside as stale was not: it could not go back (systemError), text: where it is
    LockLost,           // the lock file is no longer this writer's (host, process, since: who has it, when known)
};

// What the file was left as, where the sentence tells it.
enum class Left { Unsaid, Unchanged, TornLineMayRemain };

struct Error {
    Failure what = Failure::CannotRead;
    int systemError = 0;  // errno; 0 when not known
    QString systemText{}; // the system's own reason when there is no errno
    QString path{};
    QString otherPath{};
    Left left = Left::Unsaid;
    QString user{}; // a user's name: the lock's holder, the lock file's owner
    qint64 process = 0;
    QString host{};    // empty when not known
    QDateTime since{}; // invalid when not known
    QString text{};    // for NotCarriedOver

    friend bool operator==(const Error &, const Error &) = default;
};

// Sentences told one after another, as after a replace that went through.
using Warnings = QList<Error>;

} // namespace files
