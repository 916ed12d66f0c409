#include "datafolder.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace schedule {

QString defaultDataFolder(const QString &programFolder)
{
    if (QFileInfo(fileInFolder(programFolder, DataFileName)).isFile())
        return programFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString fileInFolder(const QString &folder, QStringView name)
{
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder + name.toString();
    return folder + u'/' + name.toString();
}

} // namespace schedule
