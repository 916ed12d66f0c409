/*
 * Each row puts a code page 932 data file with CR LF, its archive and possibly a conflict copy
 * into a fresh folder, then runs kolven-cli merge on the copy. It checks the exit status, the
 * message, the bytes appended to the data file, and that the copy's bytes stay the same.
 */
#include "clirun.h"
#include "files.h"
#include "rowname.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using testfiles::contentOf;
using testfiles::cp932;

namespace {

const QString CopyName = u"KOLVEN.sync-conflict-20261212-101500-ABCDEFG.DAT"_s;
const QByteArray Bom = "\xEF\xBB\xBF";

// A code page 932 data file with CR LF, and an archive that holds a line
// a clean-up moved there.
const QByteArray DataFile = cp932(u"@10,2\r\n12/24 ケーキ\r\n水 ゴミ\r\n"_s);
const QByteArray Archive = cp932(u"2001/8/1 花火\r\n"_s);

struct MergeCase {
    const char *name;
    std::optional<QByteArray> copy; // none: no such file
    int status;
    QStringList added; // printed one a line, and appended in code page 932
    QString says;      // in standard error, or in standard output when nothing is added
};

void PrintTo(const MergeCase &c, std::ostream *os) { *os << c.name; }

// In the first row the header line, the cake line already in the data file, the fireworks line in
// the archive, the blank line and the repeated new-year line are all dropped, which leaves two
// lines.
const MergeCase MergeCases[] = {
    {"new lines once, not those of the data file, the archive or line 1",
     cp932(u"@5,1\r\n12/24 ケーキ\r\n2001/8/1 花火\r\n1/1 新年\r\n\r\n1/1 新年\r\n金 会議\r\n"_s),
     0,
     {u"1/1 新年"_s, u"金 会議"_s},
     u"2 行を加えました"_s},
    {"a UTF-8 copy with LF into a code page 932 file",
     Bom + u"@10,2\n12/24 ケーキ\n1/1 新年\n"_s.toUtf8(),
     0,
     {u"1/1 新年"_s},
     u"1 行を加えました"_s},
    {"nothing new", cp932(u"@10,2\r\n水 ゴミ\r\n2001/8/1 花火\r\n"_s), 0, {}, u"加えた行はありません"_s},
    {"a line code page 932 cannot hold adds none",
     u"@10,2\n1/1 新年\n1/2 🎍\n"_s.toUtf8(),
     1,
     {},
     u"「🎍」はそこに書けない文字です。%1 の 3 行目を加えられないため"_s},
    {"a missing copy", std::nullopt, 1, {}, u"ファイル %1 がありません。"_s},
};

class KolvenCliMerge : public testing::TestWithParam<MergeCase> {};

// The lines added are printed and appended; the copy stays as it was.
TEST_P(KolvenCliMerge, AddsTheCopysNewLinesAndLeavesTheCopy)
{
    const MergeCase &c = GetParam();
    QTemporaryDir dir;
    const QString dat = dir.filePath("KOLVEN.DAT");
    const QString copy = dir.filePath(CopyName);
    ASSERT_TRUE(testfiles::put(dat, DataFile));
    ASSERT_TRUE(testfiles::put(dir.filePath("KOLVEN.OLD"), Archive));
    if (c.copy) {
        ASSERT_TRUE(testfiles::put(copy, *c.copy));
    }

    const CliRun r = cli({"merge", copy, dir.path()});
    EXPECT_EQ(r.status, c.status) << r.err.toStdString();
    // Messages that name the copy carry its native path in place of %1.
    const QString says = c.says.contains(u"%1"_s) ? c.says.arg(QDir::toNativeSeparators(copy)) : c.says;
    EXPECT_TRUE((c.status == 0 ? r.out : r.err).contains(says)) << (r.out + r.err).toStdString();

    QByteArray appended;
    for (const QString &line : c.added)
        appended += cp932(line) + "\r\n";
    EXPECT_EQ(contentOf(dat), DataFile + appended);
    if (c.status == 0) {
        const QStringList printed = r.out.split(u'\n');
        // The added lines follow the first line of output, one to a line, in the copy's order.
        EXPECT_EQ(printed.mid(1, c.added.size()), c.added) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QDir::toNativeSeparators(copy) + u" はそのまま残してあります"_s))
            << r.out.toStdString();
    }
    if (c.copy) {
        EXPECT_EQ(contentOf(copy), *c.copy);
    }
}

INSTANTIATE_TEST_SUITE_P(Merge, KolvenCliMerge, testing::ValuesIn(MergeCases), RowName());

TEST(KolvenCliMergeUsage, WithoutAFileIsAUsageError)
{
    const CliRun r = cli({"merge"});
    // Status 2 marks a usage error, apart from the 1 of a merge that fails.
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(u"merge の後に"_s)) << r.err.toStdString();
}

} // namespace
