// The same entries kept in code page 932, UTF-8 and UTF-8 with a byte order
// mark: every command sees the same schedule, and clean-up writes each file
// back in its own encoding and line breaks.
#include "clirun.h"
#include "files.h"
#include "rowname.h"

#include <QDir>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QStringList Lines = {u"@10,2"_s, u"2001/8/1 花火大会"_s, u"水 燃えるゴミ"_s, u"12/25 クリスマス"_s};
const QStringList Kept = {u"@10,2"_s, u"12/25 クリスマス"_s, u"水 燃えるゴミ"_s}; // full dates, then M/D, then the rest

struct Encoding {
    const char *name;
    QByteArray head;
    const char *codec;
    QByteArray lineBreak;
    const char *checkSays; // what check names the encoding as; empty for code page 932
};

void PrintTo(const Encoding &e, std::ostream *os) { *os << e.name; }

QByteArray encoded(const Encoding &e, const QStringList &lines)
{
    QStringEncoder encoder(e.codec);
    QByteArray bytes = e.head;
    for (const QString &line : lines)
        bytes += encoder.encode(line) + e.lineBreak;
    return bytes;
}

const Encoding Encodings[] = {
    {"code page 932 with CR LF", "", "windows-31j", "\r\n", ""},
    {"UTF-8 with LF", "", "UTF-8", "\n", "UTF-8"},
    {"UTF-8 with a byte order mark and CR LF", "\xEF\xBB\xBF", "UTF-8", "\r\n", "UTF-8（BOM 付き）"},
};

class EachEncoding : public testing::TestWithParam<Encoding> {};

TEST_P(EachEncoding, SameScheduleAndCleanUpKeepsTheEncoding)
{
    const Encoding &e = GetParam();
    QTemporaryDir dir;
    const QString dat = dir.filePath("KOLVEN.DAT");
    ASSERT_TRUE(testfiles::put(dat, encoded(e, Lines)));

    const CliRun show = cli({"show", "--date", "2001-07-30", dir.path()});
    EXPECT_EQ(show.status, 0);
    EXPECT_EQ(show.out, u" 08/01(水)  2 花火大会\n 08/01(水)  2 燃えるゴミ\n 08/08(水)  9 燃えるゴミ\n \n"_s);

    const CliRun check = cli({"check", "--date", "2001-07-30", dir.path()});
    if (*e.checkSays) {
        EXPECT_TRUE(check.out.contains(QString::fromUtf8(e.checkSays))) << check.out.toStdString();
    } else {
        EXPECT_EQ(check.out, QString());
    }

    const CliRun clean = cli({"clean", "--date", "2001-08-10", dir.path()});
    EXPECT_EQ(clean.status, 0) << clean.err.toStdString();
    EXPECT_EQ(testfiles::contentOf(dat), encoded(e, Kept));
    EXPECT_EQ(testfiles::contentOf(dir.filePath("KOLVEN.OLD")),
              encoded(e, {u"2001/8/1 花火大会"_s}).sliced(e.head.size()));
}

INSTANTIATE_TEST_SUITE_P(DataFile, EachEncoding, testing::ValuesIn(Encodings), RowName());

} // namespace
