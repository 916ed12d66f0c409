#pragma once

#include <QStandardPaths>
#include <QString>
#include <QStringView>

namespace files {

// folder + the file name with a single separator, also for a root folder.
[[nodiscard]] QString fileInFolder(const QString &folder, QStringView name);

// The folder for the file called name when the user names none: the
// program's own folder when it already holds that file (a copy of the
// program carried with its files), else the per-user folder of that kind
// (perUser: AppDataLocation is $XDG_DATA_HOME/<application name> on
// Linux, AppConfigLocation $XDG_CONFIG_HOME/<application name>), so that
// nothing is written
// beside an installed or freshly built program. Nothing is created.
[[nodiscard]] QString folderFor(QStringView name, const QString &programFolder,
                                QStandardPaths::StandardLocation perUser);

// Whether anything stands at path, a link to nothing included: what is
// there is then checked and refused (see unsafeFileReason), never taken for
// a missing file.
[[nodiscard]] bool isPresent(const QString &path);

} // namespace files
