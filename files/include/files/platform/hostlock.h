#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <variant>

namespace files {

// A lock that every computer sharing a folder sees, for file systems whose
// flock stays on one computer (network and FUSE file systems): a file made
// exclusively (the server decides which of two computers made it), naming
// the host, the process, the time it was taken and a token of its own.
// While held, its time is refreshed every RefreshEvery. A lock whose holder
// ran on this host and no longer runs is taken over at once; one from
// another host only once it has gone StaleAfter without a refresh (its
// holder then crashed or lost the folder), and the taker is told whose it
// was. Q_OS_UNIX; elsewhere the file is made and removed all the same, and
// only its age tells that its holder has gone.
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
        bool gone = false;         // its holder has gone, but the file could not be removed
    };

    // Why the lock was not taken: held by holder throughout the wait, or
    // the system refused it (errorNumber).
    struct Refusal {
        std::optional<Holder> holder;
        int errorNumber = 0;
    };

    // Takes the lock file at path, waiting up to wait while another holds it.
    // Links on the way to path are followed as they stand (the lock file's
    // own name never): FolderLock::take checks them first.
    [[nodiscard]] static std::variant<HostLock, Refusal> take(const QString &path, std::chrono::milliseconds wait);

    HostLock(HostLock &&) noexcept;
    HostLock &operator=(HostLock &&) noexcept;
    // Lets the lock go: removes the file while it is still this lock's.
    ~HostLock();

    // The holder whose lock, not refreshed for StaleAfter, this one took
    // over; nothing when the file was free or its holder had ended on this
    // host.
    [[nodiscard]] const std::optional<Holder> &tookOver() const;

    [[nodiscard]] QString path() const;

private:
    struct Held;
    explicit HostLock(std::unique_ptr<Held> held);
    std::unique_ptr<Held> m_held;
};

} // namespace files
