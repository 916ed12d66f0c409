#include "files/filewrite.h"

#include "files.h"
#include "lowspace.h"
#include "mustput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <optional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace files;

using testfiles::contentOf;
using testfiles::mustPut;

namespace {

// The error names the file and, where the disk itself ran full (not the file
// size limit that stands in for it), says so.
void expectDiskFull(const LowSpace &disk, const std::optional<files::Error> &error, const QString &path)
{
    ASSERT_TRUE(error);
    EXPECT_EQ(error->path, path);
    if (disk.isRealFileSystem()) {
        EXPECT_EQ(error->systemError, ENOSPC);
    }
}

// n lines of entries, each about 32 bytes.
QByteArray entries(int n)
{
    QByteArray bytes("@10,2\r\n");
    for (int i = 0; i < n; ++i)
        bytes += "2099/1/1 entry number " + QByteArray::number(i).rightJustified(6, '0') + "\r\n";
    return bytes;
}

// Only the files the test made are left: no temporary file of a failed write.
void expectOnlyFiles(const QString &folder, const QStringList &names)
{
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), names);
}

struct FullDiskCase {
    const char *name;
    int newLines; // of about 32 bytes each
};

void PrintTo(const FullDiskCase &c, std::ostream *os) { *os << c.name; }

class WriteOnAFullDisk : public testing::TestWithParam<FullDiskCase> {};

// Files under and over Qt's 16 KB write buffer fail alike.
TEST_P(WriteOnAFullDisk, LeavesTheOldFileAndSaysTheDiskIsFull)
{
    LowSpace disk(8 * 1024);
    const QString path = disk.filePath(u"KOLVEN.DAT"_s);
    const QByteArray original = entries(3);
    mustPut(path, original);
    std::optional<files::Error> error;
    disk.whileFull([&] { error = writeFileAtomically(path, entries(GetParam().newLines), u".t-"); });
    expectDiskFull(disk, error, path);
    EXPECT_EQ(contentOf(path), original);
    expectOnlyFiles(QFileInfo(path).path(), {u"KOLVEN.DAT"_s});
}

TEST_P(WriteOnAFullDisk, NewFileIsNotCreated)
{
    LowSpace disk(8 * 1024);
    const QString path = disk.filePath(u"KOLVEN.DAT"_s);
    std::optional<files::Error> error;
    disk.whileFull([&] { error = writeFileAtomically(path, entries(GetParam().newLines), u".t-"); });
    expectDiskFull(disk, error, path);
    EXPECT_FALSE(QFile::exists(path));
}

INSTANTIATE_TEST_SUITE_P(Sizes, WriteOnAFullDisk,
                         testing::Values(FullDiskCase{"under_the_write_buffer", 300},
                                         FullDiskCase{"over_the_write_buffer", 3000}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AppendOnAFullDisk, CutsTheArchiveBackToItsOldSize)
{
    LowSpace disk(8 * 1024);
    const QString path = disk.filePath(u"KOLVEN.OLD"_s);
    const QByteArray original("2001/7/1 earlier\r\n");
    mustPut(path, original);
    AppendResult r;
    disk.whileFull([&] { r = appendLines(path, entries(1000)); });
    expectDiskFull(disk, r.error, path);
    EXPECT_EQ(contentOf(path), original);
}

TEST(AppendToAnArchive, LastLineWithoutABreakGetsOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"KOLVEN.OLD"_s);
    mustPut(path, "2001/7/1 earlier");
    EXPECT_FALSE(appendLines(path, "2001/8/1 a\r\n").error);
    EXPECT_EQ(contentOf(path), "2001/7/1 earlier\r\n2001/8/1 a\r\n");
}

// An archive that cannot be read might lack its last line break: appending
// would glue the new line to it, so nothing is appended.
TEST(AppendToAnArchive, UnreadableArchiveIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"KOLVEN.OLD"_s);
    mustPut(path, "2001/7/1 earlier");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    if (QFile probe(path); probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "file permissions do not hold for the user running the tests";
    const AppendResult r = appendLines(path, "2001/8/1 a\r\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->what, files::Failure::CannotWrite);
    EXPECT_EQ(r.error->path, path);
    EXPECT_EQ(contentOf(path), "2001/7/1 earlier");
}

TEST(ReplaceUnchangedFile, ChangedFileIsLeftAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"KOLVEN.DAT"_s);
    mustPut(path, "@10,2\r\nnew line from elsewhere\r\n");
    const ReplaceResult r = replaceUnchangedFile(path, "@10,2\r\n", "@10,2\r\n2001/8/1 a\r\n", u".t-");
    EXPECT_EQ(r.status, ReplaceResult::Status::ChangedOnDisk);
    EXPECT_EQ(contentOf(path), "@10,2\r\nnew line from elsewhere\r\n");
    expectOnlyFiles(dir.path(), {u"KOLVEN.DAT"_s});
}

// A program that keeps the file open for writing may write to it after the
// rename, into a file no longer there: the file is left as it is, and the
// reason says so.
TEST(ReplaceUnchangedFile, FileHeldOpenForWritingIsLeftAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"KOLVEN.DAT"_s);
    mustPut(path, "@10,2\r\n");
    QFile writer(path);
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly | QIODevice::Append));
    const ReplaceResult r = replaceUnchangedFile(path, "@10,2\r\n2001/8/1 a\r\n", "@10,2\r\n", u".t-", {},
                                                 std::chrono::milliseconds(50));
    EXPECT_EQ(r.status, ReplaceResult::Status::OpenForWriting);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->what, files::Failure::OpenForWriting);
    writer.write("2099/1/1 written late\r\n");
    writer.close();
    EXPECT_EQ(contentOf(path), "@10,2\r\n2099/1/1 written late\r\n");
    expectOnlyFiles(dir.path(), {u"KOLVEN.DAT"_s});
}

} // namespace
