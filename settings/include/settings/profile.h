#pragma once

#include "settings/error.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>
#include <utility>

namespace settings {

// Where KOLVEN.INI lives: in the program's own folder when it is already
// there (a copy of the program carried with its files), else in the per-user
// configuration folder ($XDG_CONFIG_HOME/kolven on Linux). Nothing is
// created.
[[nodiscard]] QString iniFilePath(const QString &programFolder);

// The value of key in section "KOLVEN" of iniFile, cut to at most maxBytes
// bytes of code page 932 (never inside a two-byte character); defaultValue
// when the file, the section or the key is missing. Section and key names
// match without regard to case; white space around keys and values is
// ignored. Read from the file at every call.
[[nodiscard]] QString ReadSetting(const QString &iniFile, const QString &key, const QString &defaultValue,
                                  int maxBytes);

// Every write holds a lock while it re-reads the file, changes its lines
// and replaces it, so that two programs writing the same file at once never
// undo each other's keys. The lock is an flock on the file's folder; where
// the folder cannot be locked (a network file system) it is an flock on
// LockFileName in that folder, a file made for it and then left there.
inline constexpr QStringView LockFileName = u".kolven-settings.lock";

// How long a write waits for another writer to let the lock go.
inline constexpr std::chrono::milliseconds LockWait{3000};

// One key and the value it is to have.
using Change = std::pair<QString, QString>;

// Sets each key of changes in section "KOLVEN" of iniFile, in one write
// under the lock, as the file stands when the lock is had; a key given
// twice takes its last value. The file, the section or a key is created as
// needed; every other line stays as it was, byte for byte. The file is
// replaced through a temporary file beside it (beside the file a link of the
// user's names), and a write removes what a write cut short left there; a
// missing folder is created. A key or value the file cannot hold (a line
// break, a character code page 932 lacks) refuses the whole write. A file
// that already holds every value is left untouched. Nothing on success,
// else why not; on failure the file is as it was.
std::optional<Error> WriteSettings(const QString &iniFile, const QList<Change> &changes,
                                   std::chrono::milliseconds lockWait = LockWait);

// WriteSettings for a single key.
std::optional<Error> WriteSetting(const QString &iniFile, const QString &key, const QString &value);

} // namespace settings
