#include "schedule/cleanup.h"
#include "schedule/datafolder.h"

#include "diskfull.h"
#include "files.h"
#include "lowspace.h"
#include "mustput.h"
#include "told.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Clean-up where its writes meet trouble: a full disk, another program
// appending to the data file meanwhile.
using namespace Qt::StringLiterals;
using namespace schedule;

using testfiles::contentOf;
using testfiles::mustPut;

namespace {

// The header and n expired one-off entries, each about 32 bytes.
QByteArray expiredEntries(int n)
{
    QByteArray bytes("@10,2\r\n");
    for (int i = 0; i < n; ++i)
        bytes += "2001/8/1 entry number " + QByteArray::number(i).rightJustified(6, '0') + "\r\n";
    return bytes;
}

TEST(CleanOnAFullDisk, KeepsBothFilesAsTheyWere)
{
    LowSpace disk(8 * 1024);
    const QString dat = disk.filePath(u"KOLVEN.DAT"_s);
    const QString old = disk.filePath(u"KOLVEN.OLD"_s);
    // Expired entries enough to fill the disk when archived.
    const QByteArray original = expiredEntries(1000);
    mustPut(dat, original);
    mustPut(old, "2001/7/1 earlier\r\n");
    CleanResult r;
    disk.whileFull([&] { r = DataClean(DataPaths::inFolder(QFileInfo(dat).path()), QDate(2001, 8, 10), 2); });
    EXPECT_FALSE(r.ok());
    expectDiskFullError(disk, told(r.error), old);
    EXPECT_EQ(contentOf(dat), original);
    EXPECT_EQ(contentOf(old), "2001/7/1 earlier\r\n");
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
    mustPut(dat, "@10,2\r\n");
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
    // Clean-ups during which a line was appended: without them the test
    // would prove nothing.
    int overlapped = 0;
    do {
        const int before = written;
        const CleanResult r = DataClean(DataPaths::inFolder(dir.path()), QDate(2001, 8, 10), 2);
        overlapped += written != before ? 1 : 0;
        // A clean-up that gives up leaves every line where it was.
        if (r.outcome == CleanResult::Outcome::Failed) {
            EXPECT_EQ(r.archived, 0) << told(r.error).toStdString();
        }
    } while (written < Lines);
    appender.join();
    EXPECT_GT(overlapped, 0);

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
