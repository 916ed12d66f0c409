#include "files/platform/folderlock.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace files;

namespace {

TEST(FolderLockTaken, SecondWriterIsToldAfterItsWait)
{
    QTemporaryDir dir;
    const QString lockFile = dir.filePath(QStringLiteral("LOCK"));
    std::variant<FolderLock, QString> first = FolderLock::take(dir.path(), lockFile);
    ASSERT_TRUE(std::holds_alternative<FolderLock>(first));
    const std::variant<FolderLock, QString> second = FolderLock::take(dir.path(), lockFile, std::chrono::milliseconds(50));
    ASSERT_TRUE(std::holds_alternative<QString>(second));
    EXPECT_TRUE(std::get<QString>(second).contains(QDir::toNativeSeparators(dir.path())));
    EXPECT_TRUE(std::get<QString>(second).contains(u"ファイルは変更していません"));

    first = QString();
    EXPECT_TRUE(std::holds_alternative<FolderLock>(FolderLock::take(dir.path(), lockFile, std::chrono::milliseconds(0))));
}

} // namespace
