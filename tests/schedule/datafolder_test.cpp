#include "schedule/datafolder.h"

#include "files.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace schedule;

namespace {

// A copy of the program carried with its data keeps using it; an installed
// or freshly built program, or one run by root from /usr/bin, never writes
// beside itself.
TEST(DataFolder, ProgramFolderOnlyWhenItHoldsTheDataFile)
{
    QTemporaryDir portable;
    QTemporaryDir bare;
    ASSERT_TRUE(testfiles::put(portable.filePath("KOLVEN.DAT"), "@10,2\r\n"));
    ASSERT_TRUE(QDir(bare.path()).mkdir("KOLVEN.DAT.d"));
    const QString perUser = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);

    struct Case {
        const char *name;
        QString programFolder;
        QString expected;
    };
    const Case cases[] = {
        {"program folder with its data file", portable.path(), portable.path()},
        {"writable program folder without one", bare.path(), perUser},
        {"missing program folder", bare.filePath("missing"), perUser},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(defaultDataFolder(c.programFolder), c.expected);
    }
    ASSERT_TRUE(QFile::setPermissions(portable.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    EXPECT_EQ(defaultDataFolder(portable.path()), portable.path()) << "read-only, as on a mounted medium";
    QFile::setPermissions(portable.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Every file of a data folder is named once, from the folder, with an
// absolute path whatever way the folder was given.
TEST(DataFolder, PathsOfTheFolderFiles)
{
    const DataPaths paths = DataPaths::inFolder(QStringLiteral("/data/予定/"));
    EXPECT_EQ(paths.folder, QStringLiteral("/data/予定"));
    EXPECT_EQ(paths.data, QStringLiteral("/data/予定/KOLVEN.DAT"));
    EXPECT_EQ(paths.archive, QStringLiteral("/data/予定/KOLVEN.OLD"));
    EXPECT_EQ(paths.journal, QStringLiteral("/data/予定/KOLVEN.JNL"));
    EXPECT_EQ(paths.lock, QStringLiteral("/data/予定/KOLVEN.LCK"));

    EXPECT_EQ(DataPaths::inFolder(QStringLiteral("/")).data, QStringLiteral("/KOLVEN.DAT"));
    const DataPaths relative = DataPaths::inFolder(QStringLiteral("予定"));
    EXPECT_EQ(relative.folder, QDir::current().absoluteFilePath(QStringLiteral("予定")));
    EXPECT_EQ(relative.data, QDir::current().absoluteFilePath(QStringLiteral("予定/KOLVEN.DAT")));
}

} // namespace
