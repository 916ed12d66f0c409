/*
 * Runs the kolven-cli binary as a child process and checks its add command: which lines are
 * appended to a CP932 data file with CRLF endings and which are refused, and with what
 * standard-error text and exit status. Table-driven cases go through one parameterised test that
 * seeds a one-entry file, runs add at a fixed date and then compares bytes. Separate tests cover
 * folder resolution under a fake home and usage errors. Every refusal must leave the data file
 * byte-for-byte unchanged and create no other file.
 */
#include "clirun.h"
#include "files.h"
#include "rowname.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <optional>

using namespace Qt::StringLiterals;
using testfiles::contentOf;
using testfiles::cp932;

namespace {

// kolven-cli with its per-user folders under home, so that the default
// data folder is home/data/kolven.
CliRun cliAt(const QString &home, const QStringList &args)
{
    // Only the two XDG variables are replaced, and the rest of the environment is inherited. After
    // the wait, both streams are decoded as UTF-8 and returned with the exit code.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
    env.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KOLVEN_CLI), args);
    p.waitForFinished(30000);
    return {QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError()), p.exitCode()};
}

// A header line and one entry dated 2099, so the seeded entry is never past against the 2001-08-10
// date the table runs at; it is the exact prefix that every added case expects before its own
// line.
const QByteArray Cp932File = "@10,2\r\n2099/1/1 " + cp932(u"予定"_s) + "\r\n";

// One row of the parameterised table: status is the expected exit code, and added is empty for
// every case that must be refused.
struct AddCase {
    const char *name;
    QStringList args; // before the folder
    int status;
    QString says;                 // in standard error
    std::optional<QString> added; // the line in the file after it, when it is added
};

// Lets gtest print a case by its name alone instead of dumping its string lists.
void PrintTo(const AddCase &c, std::ostream *os) { *os << c.name; }

const QString Reported
    = u"KOLVEN.DAT:3: 日付と後の日数が過ぎた一度きりの予定のため、整理すると KOLVEN.OLD に移されます。\n"
      "kolven-cli check が報告する行なので、データファイル %1 に加えていません。このまま加えるには --force を付けてください。\n"_s;

// Run at 2001-08-10, so 2001/8/1 is nine days past. --force overrides only that check-style
// report: line breaks, control characters, an empty line and characters that CP932 cannot encode
// are refused with status 1 even with it. The last row shows that after -- a lone dash is taken as
// the line, not as an option.
const AddCase AddCases[] = {
    {"a line check reports", {"add", "2001/8/1 past"}, 1, Reported, std::nullopt},
    {"a line check reports, with --force", {"add", "--force", "2001/8/1 past"}, 0, {}, u"2001/8/1 past"_s},
    {"a line break", {"add", "2099/1/2 a\nb"}, 1, u"改行があります"_s, std::nullopt},
    {"a line break, with --force", {"add", "--force", "2099/1/2 a\r\nb"}, 1, u"改行があります"_s, std::nullopt},
    {"a control character", {"add", "2099/1/2 a\x1b[1mb"}, 1, u"制御文字（U+001B）"_s, std::nullopt},
    {"an empty line", {"add", "--force", ""}, 1, u"加える行が空です"_s, std::nullopt},
    {"a character code page 932 lacks",
     {"add", "--force", u"2099/1/2 🎂"_s},
     1,
     u"シフト JIS（コードページ 932）で書かれていて、「🎂」はそこに書けない文字です"_s,
     std::nullopt},
    {"a line starting with a dash after --", {"add", "--", "-"}, 0, {}, u"-"_s},
};

class KolvenCliAdd : public testing::TestWithParam<AddCase> {};

// Refused, the file keeps every byte and the sentence names it; added, the
// line is the file's last, and nothing is printed.
TEST_P(KolvenCliAdd, AddsOrRefusesAndSaysWhy)
{
    const AddCase &c = GetParam();
    QTemporaryDir dir;
    const QString dat = dir.filePath("KOLVEN.DAT");
    ASSERT_TRUE(testfiles::put(dat, Cp932File));

    // The date option comes first, then the case's own arguments, and the folder always comes
    // last.
    const CliRun r = cli(QStringList{"--date", "2001-08-10"} + c.args + QStringList{dir.path()});
    EXPECT_EQ(r.status, c.status);
    // Standard output stays empty for both outcomes.
    EXPECT_EQ(r.out, QString());
    if (c.added) {
        EXPECT_EQ(r.err, QString());
        // The added line must follow the untouched prefix, encoded in CP932 and ended with CRLF
        // like the lines before it.
        EXPECT_EQ(contentOf(dat), Cp932File + cp932(*c.added) + "\r\n");
        return;
    }
    // Messages show the path in native form, with backslashes on Windows.
    const QString file = QDir::toNativeSeparators(dat);
    // Only the check-style report is compared whole. The other refusals are checked by their fixed
    // opening with the path, the case's reason somewhere inside, and the fixed closing sentence.
    if (c.says.contains(u"%1")) {
        EXPECT_EQ(r.err, c.says.arg(file));
    } else {
        EXPECT_TRUE(r.err.startsWith(u"データファイル "_s + file + u" "_s)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith(u"行は加えていません。\n"_s)) << r.err.toStdString();
    }
    // Byte equality plus a listing of only KOLVEN.DAT shows that no partial write and no temporary
    // or backup file survives a refusal.
    EXPECT_EQ(contentOf(dat), Cp932File);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"KOLVEN.DAT"});
}

INSTANTIATE_TEST_SUITE_P(Lines, KolvenCliAdd, testing::ValuesIn(AddCases), RowName());

// A folder must be a folder: one the user named is never made, and a file
// where the default folder belongs (what `flock` leaves when run before the
// first start) is named as the reason.
TEST(KolvenCliAddFolder, FileOrMissingFolderIsRefusedAndNothingMade)
{
    QTemporaryDir home;
    // data/kolven is made an empty file where the default folder would go, and notes a file where
    // a named folder is expected.
    ASSERT_TRUE(QDir(home.path()).mkpath("data"));
    ASSERT_TRUE(testfiles::put(home.filePath("data/kolven"), ""));
    ASSERT_TRUE(testfiles::put(home.filePath("notes"), "x"));
    const struct {
        const char *name;
        QStringList folder;
        QString says;
    } cases[] = {
        {"a named folder that is a file",
         {home.filePath("notes")},
         QDir::toNativeSeparators(home.filePath("notes")) + u" はフォルダではありません。"_s},
        {"a named folder that is missing",
         {home.filePath("missing")},
         u"データフォルダ "_s + QDir::toNativeSeparators(home.filePath("missing")) + u" がありません。"_s},
        {"a file where the default folder belongs",
         {},
         u"データフォルダ "_s + QDir::toNativeSeparators(home.filePath("data/kolven"))
             + u" を作成できません。同じ名前のファイルがあります。"_s},
    };
    // Each case passes at most one folder after the line; the third passes none, so the default
    // under home is used.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun r = cliAt(home.path(), QStringList{"add", "2099/1/2 x"} + c.folder);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith(u"行は加えていません。\n"_s)) << r.err.toStdString();
    }
    // After all three runs, the missing folder is still absent and both blocking files keep their
    // bytes.
    EXPECT_FALSE(QFileInfo::exists(home.filePath("missing")));
    EXPECT_EQ(contentOf(home.filePath("notes")), "x");
    EXPECT_EQ(contentOf(home.filePath("data/kolven")), "");
}

// Before the window ever started, add makes the folder and the file the way
// its first start does, and the window then finds the line there.
TEST(KolvenCliAddFolder, FirstLineBeforeTheFirstStart)
{
    QTemporaryDir home;
    // No data folder exists under home yet, and the line carries no year.
    const CliRun r = cliAt(home.path(), {"add", u"12/24 ケーキを受け取る"_s});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out + r.err, QString());
    // A new file gets the @10,2 header before the line, all in CP932 with CRLF endings.
    EXPECT_EQ(contentOf(home.filePath("data/kolven/KOLVEN.DAT")),
              "@10,2\r\n" + cp932(u"12/24 ケーキを受け取る"_s) + "\r\n");
    // check on the default folder returns status 0, so the file that add created has no findings.
    const CliRun check = cliAt(home.path(), {"check"});
    EXPECT_EQ(check.status, 0) << check.out.toStdString();
}

TEST(KolvenCliAdd, UsageErrors)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        QStringList args;
        QString says;
    } cases[] = {
        {"add without a line", {"add"}, u"add の後に加える行を指定してください。"_s},
        {"--force with another command", {"show", "--force", dir.path()}, u"--force は add にだけ指定できます。"_s},
        {"an argument after the folder", {"add", "x", dir.path(), "more"}, u"余分な引数「more」があります。"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun r = cli(c.args);
        // Usage errors use status 2, distinct from the status 1 of refused lines, and their
        // message leads standard error.
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.startsWith(c.says)) << r.err.toStdString();
    }
    // The third case names dir as its folder, yet no data file may appear there.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

} // namespace
