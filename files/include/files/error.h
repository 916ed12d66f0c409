#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace files {

// What went wrong with a file, a folder or its lock. The library reports
// these as values; the program that shows them words them.
enum class Failure {
    // Reading and writing. path: the file.
    NotRegular,      // no regular file: neither read nor written
    ForeignLink,     // path is a link another user made, on the way to the file
    TooManyLinks,    // more links on the way than the system follows, or a loop
    LinkNotFollowed, // the name itself is a link, where none may be
    CannotRead,      // systemError or systemText says why
    CannotWrite,     // systemError or systemText says why
    CannotRemove,    // systemError says why
    EndUnreadable,   // an append could not read the file's last byte
    HardLinked,      // the file has other names, which a replace would leave old
    MadeMeanwhile,   // another program made the file just before it was to be made
    OpenForWriting,  // another program kept it open for writing throughout the wait
    ReplacedTwice,   // another program replaced it twice during the swap; otherPath: its file, kept
    // Warnings after a replace.
    FolderNotSynced, // path: the folder whose change may not be on disk
    WriterStillOpen, // a program that opened the old file meanwhile still has it open
    WritersUnknown,  // the system cannot tell of programs writing meanwhile
    NotCarriedOver,  // text: what another program added meanwhile, not in the file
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
