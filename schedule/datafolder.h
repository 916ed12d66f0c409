#pragma once

#include <QString>

namespace schedule {

inline constexpr QStringView DataFileName = u"KOLVEN.DAT";
inline constexpr QStringView ArchiveFileName = u"KOLVEN.OLD";
// The record of a clean-up under way (see cleanjournal.h).
inline constexpr QStringView JournalFileName = u"KOLVEN.JNL";

// The folder that holds the data file when none is named: the program's own
// folder when it already holds one (a copy of the program carried with its
// files), else the per-user application data folder ($XDG_DATA_HOME/kolven
// on Linux), so that nothing is written beside an installed or freshly
// built program. Nothing is created.
[[nodiscard]] QString defaultDataFolder(const QString &programFolder);

// folder + the file name with a single separator, also for a root folder.
[[nodiscard]] QString fileInFolder(const QString &folder, QStringView name);

} // namespace schedule
