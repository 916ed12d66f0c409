#include "files/platform/folderlock.h"
#include "files/platform/ownership.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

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

#ifdef Q_OS_LINUX
// The system lists who holds the lock: the second writer names that
// process and its user (here this very process).
TEST(FolderLockTaken, HolderIsNamedWhereTheSystemListsIt)
{
    QTemporaryDir dir;
    const QString lockFile = dir.filePath(QStringLiteral("LOCK"));
    const std::variant<FolderLock, QString> first = FolderLock::take(dir.path(), lockFile);
    ASSERT_TRUE(std::holds_alternative<FolderLock>(first));
    const std::variant<FolderLock, QString> second = FolderLock::take(dir.path(), lockFile, std::chrono::milliseconds(20));
    ASSERT_TRUE(std::holds_alternative<QString>(second));
    const QString message = std::get<QString>(second);
    EXPECT_TRUE(message.contains(QStringLiteral("利用者 %1 のプログラム（プロセス番号 %2）")
                                     .arg(userName(::geteuid()))
                                     .arg(QCoreApplication::applicationPid())))
        << message.toStdString();
    EXPECT_TRUE(message.contains(u"しばらくしてからもう一度試してください")) << message.toStdString();
}
#endif

} // namespace
