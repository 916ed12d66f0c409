/*
 * Tests how the folder for a program's file is chosen and what counts as present. The program's
 * folder is picked only when a regular file of that name is already there, and the per-user
 * location otherwise; a dangling link counts as present.
 */
#include "files/folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace files;

namespace {

// The rule for the data file and the settings file alike: the program's
// folder only when the file is already there, as a file.
TEST(FolderFor, ProgramFolderOnlyWhenItHoldsTheFile)
{
    QTemporaryDir program;
    const QString perUser = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    EXPECT_EQ(folderFor(u"NAME.INI", program.path(), QStandardPaths::AppConfigLocation), perUser);

    ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("NAME.INI")));
    EXPECT_EQ(folderFor(u"NAME.INI", program.path(), QStandardPaths::AppConfigLocation), perUser)
        << "a folder of that name";
    ASSERT_TRUE(QDir(program.path()).rmdir(QStringLiteral("NAME.INI")));

    QFile file(program.filePath(QStringLiteral("NAME.INI")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(folderFor(u"NAME.INI", program.path(), QStandardPaths::AppConfigLocation), program.path());
    // A trailing slash on the program folder still yields the same file path, with no doubled
    // separator.
    EXPECT_EQ(
        fileInFolder(folderFor(u"NAME.INI", program.path() + u'/', QStandardPaths::AppConfigLocation), u"NAME.INI"),
        program.filePath(QStringLiteral("NAME.INI")));
}

TEST(IsPresent, DanglingLinkIsSomething)
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("link"));
    EXPECT_FALSE(isPresent(link));
    // The link points at a name that is never created, so only the link itself is there.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")), link));
    EXPECT_TRUE(isPresent(link));
}

} // namespace
