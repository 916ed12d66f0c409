#include "files/changepoll.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every file starts with these bytes and this modification time.
const QByteArray Before = "@10,2\r\n5 x\r\n";
const QDateTime Then = QDateTime::fromSecsSinceEpoch(1'800'000'000);

// Writes bytes to path in place and gives it the modification time at.
void writeAt(const QString &path, const QByteArray &bytes, const QDateTime &at)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.setFileTime(at, QFileDevice::FileModificationTime));
}

// Puts a new file with bytes in path's place, as editors and sync tools
// save, and gives it the modification time at.
void replaceAt(const QString &path, const QByteArray &bytes, const QDateTime &at)
{
    QSaveFile save(path);
    ASSERT_TRUE(save.open(QIODevice::WriteOnly));
    save.write(bytes);
    ASSERT_TRUE(save.commit());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(at, QFileDevice::FileModificationTime));
}

struct PollCase {
    const char *name;
    bool present; // the file is there when the poll is made
    bool settled; // a look has found nothing before the change
    std::function<void(const QString &)> change;
    bool seen; // the next look tells of a change
};

void PrintTo(const PollCase &c, std::ostream *os) { *os << c.name; }

class ChangePollLook : public testing::TestWithParam<PollCase> {};

// A change is told at the next look, and once.
TEST_P(ChangePollLook, TellsAChangeOnce)
{
    const PollCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KOLVEN.DAT"));
    if (c.present)
        writeAt(path, Before, Then);
    files::ChangePoll poll(path);
    if (c.settled) {
        ASSERT_FALSE(poll.look());
    }
    c.change(path);
    EXPECT_EQ(poll.look(), c.seen);
    EXPECT_FALSE(poll.look()) << "the same change told again";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangePollLook,
    testing::Values(PollCase{"unchanged", true, false, [](const QString &) {}, false},
                    PollCase{"unchanged_once_settled", true, true, [](const QString &) {}, false},
                    PollCase{"appended", true, true, [](const QString &p) { writeAt(p, Before + "6 y\r\n", Then); },
                             true},
                    PollCase{"same_size_rewritten_with_a_new_time", true, true,
                             [](const QString &p) { writeAt(p, "@10,2\r\n5 y\r\n", Then.addSecs(1)); }, true},
                    PollCase{"same_size_and_time_but_other_content_in_the_stamp_s_time_step", true, false,
                             [](const QString &p) { writeAt(p, "@10,2\r\n5 y\r\n", Then); }, true},
                    // Past the time step the stamp is trusted: a look never reads the file.
                    PollCase{"same_size_and_time_but_other_content_once_settled", true, true,
                             [](const QString &p) { writeAt(p, "@10,2\r\n5 y\r\n", Then); }, false},
                    PollCase{"another_file_renamed_into_its_place_with_the_same_size_and_time", true, true,
                             [](const QString &p) { replaceAt(p, "@10,2\r\n5 y\r\n", Then); }, true},
                    PollCase{"deleted", true, true, [](const QString &p) { ASSERT_TRUE(QFile::remove(p)); }, true},
                    PollCase{"created", false, true, [](const QString &p) { writeAt(p, Before, Then); }, true},
                    PollCase{"still_missing", false, true, [](const QString &) {}, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
