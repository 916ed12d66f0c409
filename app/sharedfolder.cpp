/*
 * Reads the shared-folder override from the environment and otherwise asks the file-system layer.
 */
#include "sharedfolder.h"

#include "files/platform/filesystem.h"

#include <QByteArray>
#include <QtGlobal>

namespace sharedfolder {

bool changesFromElsewhere(const QString &folder)
{
    const QByteArray forced = qgetenv(Variable);
    // Only exactly "1" or "0" decides; " 1" or "yes" falls through.
    if (forced == "1")
        return true;
    if (forced == "0")
        return false;
    return files::changesFromElsewhereUnseen(folder);
}

} // namespace sharedfolder
