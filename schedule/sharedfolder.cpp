/*
 * Decides whether a folder counts as shared: the environment variable forces the answer with "1"
 * or "0", otherwise files::changesFromElsewhereUnseen decides.
 */
#include "schedule/sharedfolder.h"

#include "files/platform/filesystem.h"

#include <QByteArray>
#include <QtGlobal>

namespace schedule {

bool isSharedFolder(const QString &folder)
{
    const QByteArray forced = qgetenv(SharedFolderVariable);
    if (forced == "1")
        return true;
    if (forced == "0")
        return false;
    // Any other value, including unset or empty, falls through to here.
    return files::changesFromElsewhereUnseen(folder);
}

} // namespace schedule
