/*
 * Joins folder and file names, and picks the program's own folder when it holds the named file,
 * else the per-user location.
 */
#include "files/folders.h"

#include <QFileInfo>

namespace files {

QString fileInFolder(const QString &folder, QStringView name)
{
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder + name.toString();
    return folder + u'/' + name.toString();
}

QString folderFor(QStringView name, const QString &programFolder, QStandardPaths::StandardLocation perUser)
{
    if (QFileInfo(fileInFolder(programFolder, name)).isFile())
        return programFolder;
    return QStandardPaths::writableLocation(perUser);
}

bool isPresent(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links, so a dangling link counts as present only through isSymLink().
    return info.exists() || info.isSymLink();
}

} // namespace files
