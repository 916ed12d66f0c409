#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <variant>

namespace files {

// A lock that every computer sharing a folder sees, for file systems whose
// flock stays on one computer (network and FUSE file systems): a lock
// record written whole to a draft of its own and linked to the lock file's
// name (the server decides which of two computers linked first), naming
// the host, the process, the time it was taken and a random token.
//
// While held, the record is rewritten in place every RefreshEvery, so that
// the file system, not the holder, sets its time. Whether a lock is stale
// is judged by that file system's clock alone: the lock's time against the
// time of the taker's own fresh draft, so that computers whose clocks
// disagree still agree on it. A lock whose holder ran on this host (same
// host name and machine) and no longer runs is taken over at once; one
// from another host only once it has gone StaleAfter without a refresh by
// that clock (a time more than StaleAfter ahead of it, which no refresh
// makes, counts as stale too), and the taker is told whose it was.
//
// Since a holder can be paused past StaleAfter (a laptop closed, a hung
// mount) and overtaken, it asks stillHeld() right before every step it
// cannot take back. Only a regular file of the taker's user that holds a
// well-formed lock record is ever taken over: anything else at the name (a
// link, a folder, a pipe, a file of other content or of another user) is
// left as it is and named in the refusal. Q_OS_UNIX; elsewhere the file is
// made and removed all the same, and only its age tells that its holder
// has gone.
class HostLock {
public:
    static constexpr std::chrono::seconds RefreshEvery{10};
    static constexpr std::chrono::seconds StaleAfter{60};

    // Who holds a lock, as its file says.
    struct Holder {
        QString host; // the computer's name
        qint64 process = 0;
        QDateTime since;           // when it was taken
        QDateTime touched;         // its last refresh, by the file's time
        std::optional<uint> owner; // the lock file's owner, where the system has owners
        bool gone = false;         // its holder has gone, but the file is another user's and stays
    };

    // What stands at the lock file's name though it is no lock record.
    struct Stranger {
        enum class Kind { Link, Folder, Special, NotARecord };
        Kind kind = Kind::NotARecord;
        std::optional<uint> owner;
    };

    // Why the lock was not taken: held by holder throughout the wait, a
    // stranger at the name, a stale lock moved aside that could not be put
    // back in place (putAside: where it now is), or the system refused it
    // (errorNumber says why).
    struct Refusal {
        std::optional<Holder> holder;
        int errorNumber = 0;
        std::optional<Stranger> stranger;
        QString putAside;
    };

    // Takes the lock file at path, waiting up to wait while another holds it.
    // Links on the way to path are followed as they stand (the lock file's
    // own name never): FolderLock::take checks them first. The drafts are
    // made beside it, named DraftPrefix and ten random letters and digits.
    [[nodiscard]] static std::variant<HostLock, Refusal> take(const QString &path, std::chrono::milliseconds wait);

    HostLock(HostLock &&) noexcept;
    HostLock &operator=(HostLock &&) noexcept;
    // Lets the lock go: removes the file while it is still this lock's.
    ~HostLock();

    // Whether the lock file still holds this lock's record: false once
    // another writer took it over or removed it.
    [[nodiscard]] bool stillHeld() const;

    // Who holds the lock file now, when a lock record is there.
    [[nodiscard]] std::optional<Holder> holderNow() const;

    // The holder whose lock, not refreshed for StaleAfter, this one took
    // over; nothing when the file was free or its holder had ended on this
    // host.
    [[nodiscard]] const std::optional<Holder> &tookOver() const;

    [[nodiscard]] QString path() const;

    static constexpr QStringView DraftPrefix = u".kolven-lock-";

private:
    struct Held;
    explicit HostLock(std::unique_ptr<Held> held);
    std::unique_ptr<Held> m_held;
};

} // namespace files
