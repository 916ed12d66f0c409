#pragma once

#include "files/error.h"

#include <QString>

#include <optional>

namespace settings {

// Why a write of the settings file (path) changed nothing.
enum class Failure {
    UnusableKey, // key: as given
    LineBreak,   // key: the one whose value holds a line break
    Unencodable, // key; text: the name or value code page 932 cannot hold
    Busy,        // another writer held the lock throughout the wait
    CannotLock,  // systemError
    CannotRead,  // systemText: the system's reason
    Files,       // cause: the write's own failure
};

struct Error {
    Failure what = Failure::Files;
    QString path{};
    QString key{};
    QString text{};
    int systemError = 0;
    QString systemText{};
    std::optional<files::Error> cause{};

    friend bool operator==(const Error &, const Error &) = default;
};

} // namespace settings
