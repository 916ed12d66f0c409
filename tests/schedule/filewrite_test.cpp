#include "files/filewrite.h"
#include "schedule/cleanup.h"

#include "files.h"
#include "lowspace.h"
#include "told.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
using namespace files;
using namespace schedule;

using testfiles::contentOf;

namespace {

void put(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(testfiles::put(path, bytes));
}

// n lines of entries, each about 32 bytes.
QByteArray entries(int n, const char *date = "2099/1/1")
{
    QByteArray bytes("@10,2\r\n");
    for (int i = 0; i < n; ++i)
        bytes += QByteArray(date) + " entry number " + QByteArray::number(i).rightJustified(6, '0') + "\r\n";
    return bytes;
}

void expectDiskFullError(const LowSpace &disk, const QString &error, const QString &path)
{
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
    if (disk.isRealFileSystem()) {
        EXPECT_TRUE(error.contains(u"ディスクに空きがありません"_s)) << error.toStdString();
    }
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

void PrintTo(const FullDiskCase &c, std::ostream *os)
{
    *os << c.name;
}

class WriteOnAFullDisk : public testing::TestWithParam<FullDiskCase> {};

// Files under and over Qt's 16 KB write buffer fail alike.
TEST_P(WriteOnAFullDisk, LeavesTheOldFileAndSaysTheDiskIsFull)
{
    LowSpace disk(8 * 1024);
    const QString path = disk.filePath(u"KOLVEN.DAT"_s);
    const QByteArray original = entries(3);
    put(path, original);
    QString error;
    disk.whileFull([&] { error = told(writeFileAtomically(path, entries(GetParam().newLines), u".t-")); });
    expectDiskFullError(disk, error, path);
    EXPECT_EQ(contentOf(path), original);
    expectOnlyFiles(QFileInfo(path).path(), {u"KOLVEN.DAT"_s});
}

TEST_P(WriteOnAFullDisk, NewFileIsNotCreated)
{
    LowSpace disk(8 * 1024);
    const QString path = disk.filePath(u"KOLVEN.DAT"_s);
    QString error;
    disk.whileFull([&] { error = told(writeFileAtomically(path, entries(GetParam().newLines), u".t-")); });
    expectDiskFullError(disk, error, path);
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
    put(path, original);
    AppendResult r;
    disk.whileFull([&] { r = appendLines(path, entries(1000)); });
    expectDiskFullError(disk, told(r.error), path);
    EXPECT_EQ(contentOf(path), original);
}

TEST(CleanOnAFullDisk, KeepsBothFilesAsTheyWere)
{
    LowSpace disk(8 * 1024);
    const QString dat = disk.filePath(u"KOLVEN.DAT"_s);
    const QString old = disk.filePath(u"KOLVEN.OLD"_s);
    // Expired entries enough to fill the disk when archived.
    const QByteArray original = entries(1000, "2001/8/1");
    put(dat, original);
    put(old, "2001/7/1 earlier\r\n");
    CleanResult r;
    disk.whileFull([&] { r = DataClean(DataPaths::inFolder(QFileInfo(dat).path()), QDate(2001, 8, 10), 2); });
    EXPECT_FALSE(r.ok());
    expectDiskFullError(disk, told(r.error), old);
    EXPECT_EQ(contentOf(dat), original);
    EXPECT_EQ(contentOf(old), "2001/7/1 earlier\r\n");
}

TEST(AppendToAnArchive, LastLineWithoutABreakGetsOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"KOLVEN.OLD"_s);
    put(path, "2001/7/1 earlier");
    EXPECT_FALSE(appendLines(path, "2001/8/1 a\r\n").error);
    EXPECT_EQ(contentOf(path), "2001/7/1 earlier\r\n2001/8/1 a\r\n");
}

// An archive that cannot be read might lack its last line break: appending
// would glue the new line to it, so nothing is appended.
TEST(AppendToAnArchive, UnreadableArchiveIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"KOLVEN.OLD"_s);
    put(path, "2001/7/1 earlier");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    if (QFile probe(path); probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "file permissions do not hold for the user running the tests";
    const AppendResult r = appendLines(path, "2001/8/1 a\r\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(told(r.error).contains(QDir::toNativeSeparators(path))) << told(r.error).toStdString();
    EXPECT_EQ(contentOf(path), "2001/7/1 earlier");
}

TEST(ReplaceUnchangedFile, ChangedFileIsLeftAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"KOLVEN.DAT"_s);
    put(path, "@10,2\r\nnew line from elsewhere\r\n");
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
    put(path, "@10,2\r\n");
    QFile writer(path);
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly | QIODevice::Append));
    const ReplaceResult r =
        replaceUnchangedFile(path, "@10,2\r\n2001/8/1 a\r\n", "@10,2\r\n", u".t-", std::chrono::milliseconds(50));
    EXPECT_EQ(r.status, ReplaceResult::Status::OpenForWriting);
    EXPECT_TRUE(told(r.error).contains(u"書き込み用に開いたまま"_s)) << told(r.error).toStdString();
    writer.write("2099/1/1 written late\r\n");
    writer.close();
    EXPECT_EQ(contentOf(path), "@10,2\r\n2099/1/1 written late\r\n");
    expectOnlyFiles(dir.path(), {u"KOLVEN.DAT"_s});
}

// Another program appends a line every millisecond or so, opening the file
// each time and taking a moment before it writes, while clean-up runs over
// and over until the last line is in: every line it wrote is in the data
// file or, once expired, in the archive, and only once.
TEST(CleanWhileAnotherProgramAppends, LosesAndRepeatsNoLine)
{
    QTemporaryDir dir;
    const QString dat = dir.filePath(u"KOLVEN.DAT"_s);
    const QString old = dir.filePath(u"KOLVEN.OLD"_s);
    put(dat, "@10,2\r\n");
    constexpr int Lines = 1000;
    std::atomic<int> written = 0;
    std::thread appender([&] {
        while (written < Lines) {
            // Half the lines have expired and go to the archive.
            const QByteArray date = written % 2 ? "2099/1/1" : "2001/8/1";
            QFile f(dat);
            if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
                std::this_thread::sleep_for(std::chrono::microseconds(300));
                f.write(date + " appended " + QByteArray::number(written) + "\r\n");
                f.close();
                ++written;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    do
        (void)DataClean(DataPaths::inFolder(dir.path()), QDate(2001, 8, 10), 2);
    while (written < Lines);
    appender.join();

    const QList<QByteArray> lines = (contentOf(dat) + contentOf(old)).split('\n');
    QMap<int, int> seen;
    for (const QByteArray &line : lines) {
        const qsizetype at = line.indexOf(" appended ");
        if (at >= 0)
            ++seen[line.sliced(at + 10).trimmed().toInt()];
    }
    EXPECT_EQ(seen.size(), Lines);
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << "line " << it.key();
}

} // namespace
