#pragma once

#include <QString>

namespace schedule {

// The files of a data folder, by name.
inline constexpr QStringView DataFileName = u"KOLVEN.DAT";
inline constexpr QStringView ArchiveFileName = u"KOLVEN.OLD";
// The record of a clean-up under way (see cleanjournal.h).
inline constexpr QStringView JournalFileName = u"KOLVEN.JNL";
// The lock where the folder itself cannot be locked (see files/platform/folderlock.h).
inline constexpr QStringView LockFileName = u"KOLVEN.LCK";
// How the temporary files of the writes begin (see files/temporaries.h).
inline constexpr QStringView TemporaryPrefix = u".kolven-write-";

// Where the files of one data folder are: made once from the folder, then
// handed to every reader and writer, so that no other code joins a name to
// the folder. Only inFolder makes one, so every path is absolute and none
// is empty. A new file of the folder is a member here and a line in
// inFolder.
struct DataPaths {
    QString folder;  // absolute: what the writers lock
    QString data;    // the data file
    QString archive; // where clean-up moves old entries
    QString journal; // the record of a clean-up under way
    QString lock;    // the lock file

    // The paths in folder (made absolute).
    [[nodiscard]] static DataPaths inFolder(const QString &folder);

private:
    DataPaths(QString folder, QString data, QString archive, QString journal, QString lock);
};

// The folder that holds the data file when none is named: the program's own
// folder when it already holds one (a copy of the program carried with its
// files), else the per-user application data folder ($XDG_DATA_HOME/kolven
// on Linux), so that nothing is written beside an installed or freshly
// built program. Nothing is created.
[[nodiscard]] QString defaultDataFolder(const QString &programFolder);

} // namespace schedule
