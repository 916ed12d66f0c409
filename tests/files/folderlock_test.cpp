/*
 * Checks that a folder lock held by one FolderLock makes a later take wait out its timeout and
 * return an Error naming the folder, and that the lock can be taken again once the first holder is
 * dropped. On Linux a further test expects the refusal to name the holding process and its user,
 * which here are the test process itself.
 */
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
    std::variant<FolderLock, Error> first = FolderLock::take(dir.path(), lockFile);
    ASSERT_TRUE(std::holds_alternative<FolderLock>(first));
    const std::variant<FolderLock, Error> second = FolderLock::take(dir.path(), lockFile,
                                                                    std::chrono::milliseconds(50));
    ASSERT_TRUE(std::holds_alternative<Error>(second));
    const Error &refusal = std::get<Error>(second);
    // Either busy reason passes here, since naming the holder depends on the system listing it.
    EXPECT_TRUE(refusal.what == Failure::LockBusy || refusal.what == Failure::LockBusyProcess);
    EXPECT_EQ(refusal.path, dir.path());

    // Assigning an Error destroys the held FolderLock, which lets the lock go; a zero wait then
    // shows it is free at once.
    first = Error();
    EXPECT_TRUE(
        std::holds_alternative<FolderLock>(FolderLock::take(dir.path(), lockFile, std::chrono::milliseconds(0))));
}

#ifdef Q_OS_LINUX
// The system lists who holds the lock: the second writer names that
// process and its user (here this very process).
TEST(FolderLockTaken, HolderIsNamedWhereTheSystemListsIt)
{
    QTemporaryDir dir;
    const QString lockFile = dir.filePath(QStringLiteral("LOCK"));
    const std::variant<FolderLock, Error> first = FolderLock::take(dir.path(), lockFile);
    ASSERT_TRUE(std::holds_alternative<FolderLock>(first));
    const std::variant<FolderLock, Error> second = FolderLock::take(dir.path(), lockFile,
                                                                    std::chrono::milliseconds(20));
    ASSERT_TRUE(std::holds_alternative<Error>(second));
    const Error &refusal = std::get<Error>(second);
    EXPECT_EQ(refusal.what, Failure::LockBusyProcess);
    EXPECT_EQ(refusal.path, dir.path());
    EXPECT_EQ(refusal.user, userName(::geteuid()));
    EXPECT_EQ(refusal.process, QCoreApplication::applicationPid());
}
#endif

} // namespace
