/*
 * Drives kolven-cli as a child process for its other commands (show, edit, month, holidays, clean,
 * check, ics, vdir, help and version) and compares standard output, standard error and exit status
 * against fixture files or literal text. Fixtures are read from the CLI_FIXTURES folder; tests
 * that change files first copy a fixture or write bytes into a temporary folder. Status 1 marks a
 * problem with the data or the output, and 2 a usage error. Several tests also check that no file
 * changes after a refused command. Some tests cross-check one command against another, such as
 * month against show run on each day.
 */
#include "clirun.h"
#include "files.h"
#include "mustput.h"
#include "version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace Qt::StringLiterals;

namespace {

// CLI_FIXTURES is a string literal macro, so the slash is joined to it at compile time.
QString fixture(const QString &name) { return QStringLiteral(CLI_FIXTURES "/") + name; }

QByteArray read(const QString &path) { return testfiles::contentOf(path); }

TEST(KolvenCli, ShowAndEditMatchTheWindowText)
{
    const CliRun show = cli({"show", "--date", "2001-08-01", fixture("example")});
    EXPECT_EQ(show.status, 0);
    EXPECT_EQ(show.out, QString::fromUtf8(read(fixture("example/show-2001-08-01.txt"))));
    EXPECT_EQ(show.err, QString());

    // --date with a space and --date= with the value must give the same output.
    const CliRun sameDate = cli({"show", "--date=2001-08-01", fixture("example")});
    EXPECT_EQ(sameDate.out, show.out);

    const CliRun edit = cli({"edit", fixture("example")});
    EXPECT_EQ(edit.status, 0);
    EXPECT_EQ(edit.out, QString::fromUtf8(read(fixture("example/edit.txt"))));
}

// A damaged header is reported on standard error, yet the status stays 0 and the entries are still
// listed, ending with a line of one space.
TEST(KolvenCli, DamagedHeaderIsToldAndTheViewStillPrinted)
{
    const CliRun r = cli({"show", "--date", "2001-08-01", fixture("damaged")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, u"告知日数設定が破損しています。修正してください。\n"_s);
    EXPECT_EQ(r.out, u" 08/05(日)  4 会議\n \n"_s);
}

TEST(KolvenCliMonth, GridThenTheMonthsEntries)
{
    const CliRun r = cli({"month", "--date", "2026-12-13", fixture("month")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, QString::fromUtf8(read(fixture("month/month-2026-12.txt"))));
    EXPECT_EQ(r.err, QString());

    // The damaged fixture's entry still ends the month output, after the grid.
    const CliRun damaged = cli({"month", "--date", "2001-08-01", fixture("damaged")});
    EXPECT_EQ(damaged.status, 0);
    EXPECT_EQ(damaged.err, u"告知日数設定が破損しています。修正してください。\n"_s);
    EXPECT_TRUE(damaged.out.endsWith(u"\n 08/05(日)  4 会議\n"_s)) << damaged.out.toStdString();
}

// A day is marked when show, with that day as today, lists an item of that
// very date; the entries under the grid are those items, counted from the
// day given.
TEST(KolvenCliMonth, MarkedDaysAndEntriesAreThoseShowListsOnEachDay)
{
    const struct {
        const char *name;
        QDate month;
    } cases[] = {
        {"leap February", {2024, 2, 1}},
        {"March after a leap February: monthly 31 on the 2nd", {2024, 3, 1}},
        {"May after a 30-day April: monthly 31 on the 1st", {2026, 5, 1}},
        {"a month with a fifth Wednesday, after November without one", {2026, 12, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's date is the first of its month, and the same fixture is shown for every day
        // below.
        const CliRun month = cli({"month", "--date", c.month.toString(Qt::ISODate), fixture("month")});
        ASSERT_EQ(month.status, 0) << month.err.toStdString();
        const QStringList lines = month.out.split(u'\n');
        std::set<int> marked;
        qsizetype at = 2; // after the title and the weekday headings
        for (; at < lines.size() && !lines[at].isEmpty(); ++at) {
            // Each cell is four characters: the day right-aligned in the first three and a '*' in
            // the fourth when the day is marked. Column 0 is Sunday, because dayOfWeek() returns 7
            // for Sunday and % 7 maps it to 0.
            for (qsizetype column = 0; column * 4 < lines[at].size(); ++column) {
                const QString cell = lines[at].mid(column * 4, 4);
                if (cell.trimmed().isEmpty())
                    continue;
                const int day = cell.left(3).trimmed().toInt();
                EXPECT_EQ(column, QDate(c.month.year(), c.month.month(), day).dayOfWeek() % 7) << day;
                if (cell.endsWith(u'*'))
                    marked.insert(day);
            }
        }
        // The month's holidays stand between the grid and the entries.
        if (at + 1 < lines.size() && lines[at + 1].contains(u"日（"_s)) {
            // at sits on the blank line after the grid; one step lands on the first holiday, and
            // the loop stops at the blank line before the entries.
            for (++at; at < lines.size() && !lines[at].isEmpty(); ++at)
                EXPECT_TRUE(lines[at].contains(u"日（"_s)) << lines[at].toStdString();
        }
        // Date and text of each line; the day counts differ.
        const auto dateAndText = [](const QString &line) { return line.left(9) + line.mid(13); };
        // The lambda keeps " MM/dd(X)", nine characters, and mid(13) skips the three-character
        // count and its space, so " 08/05(日)  4 会議" becomes " 08/05(日)会議".
        QStringList entries;
        // ++at steps past the blank line that ends the grid or the holiday block.
        for (++at; at < lines.size() && !lines[at].isEmpty(); ++at)
            entries.append(dateAndText(lines[at]));

        std::set<int> shown;
        QStringList shownEntries;
        // show runs once per day of the month with that day as today, and only lines dated that
        // same day are kept, because show also lists other dates.
        for (QDate day = c.month; day.month() == c.month.month(); day = day.addDays(1)) {
            const CliRun show = cli({"show", "--date", day.toString(Qt::ISODate), fixture("month")});
            for (const QString &line : show.out.split(u'\n')) {
                if (line.startsWith(day.toString(u" MM/dd("_s))) {
                    shown.insert(day.day());
                    shownEntries.append(dateAndText(line));
                }
            }
        }
        // The marked days must equal the days with a same-day line, and the entries must match
        // those lines one for one and in the same order.
        EXPECT_EQ(marked, shown);
        EXPECT_EQ(entries, shownEntries);
    }
}

// The month's holidays, one line each, between the grid and the entries;
// a month without any goes straight from the grid to its entries.
TEST(KolvenCliMonth, HolidaysUnderTheGrid)
{
    const struct {
        const char *name;
        const char *date;
        QStringList holidays;
    } cases[] = {
        {"Golden Week with a substitute",
         "2026-05-10",
         {u"3日（日） 憲法記念日"_s, u"4日（月） みどりの日"_s, u"5日（火） こどもの日"_s, u"6日（水） 振替休日"_s}},
        {"a day between two holidays",
         "2026-09-01",
         {u"21日（月） 敬老の日"_s, u"22日（火） 国民の休日"_s, u"23日（水） 秋分の日"_s}},
        {"the first day of the month", "2027-01-31", {u"1日（金） 元日"_s, u"11日（月） 成人の日"_s}},
        {"no holiday", "2026-12-13", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun r = cli({"month", "--date", c.date, fixture("month")});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const QStringList lines = r.out.split(u'\n');
        // The first empty line ends the grid; an index above 2 means at least one week row follows
        // the title and the headings.
        const qsizetype gridEnd = lines.indexOf(QString());
        ASSERT_GT(gridEnd, 2);
        QStringList holidays;
        // Holiday lines start with the day number and entries start with a space, so with no
        // holidays the first entry stops the loop at once.
        for (qsizetype at = gridEnd + 1; at < lines.size() && !lines[at].isEmpty() && !lines[at].startsWith(u' '); ++at)
            holidays.append(lines[at]);
        EXPECT_EQ(holidays, c.holidays);
        // After the holidays, one blank line and the entries.
        const qsizetype entriesAt = gridEnd + 1 + (holidays.isEmpty() ? 0 : holidays.size() + 1);
        ASSERT_LT(entriesAt, lines.size());
        EXPECT_TRUE(lines[entriesAt].startsWith(u' ')) << lines[entriesAt].toStdString();
        EXPECT_EQ(lines[entriesAt - 1], QString());
    }
}

TEST(KolvenCliHolidays, OneLinePerHolidayInDateOrder)
{
    // Both bounds are inclusive. The output is one "YYYY-MM-DD name" line per holiday, in date
    // order.
    const CliRun r = cli({"holidays", "--from", "2019-04-28", "--to", "2019-05-06"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(r.out,
              u"2019-04-29 昭和の日\n2019-04-30 国民の休日\n2019-05-01 天皇の即位の日\n2019-05-02 国民の休日\n"
              "2019-05-03 憲法記念日\n2019-05-04 みどりの日\n2019-05-05 こどもの日\n2019-05-06 振替休日\n"_s);
}

// Without --from and --to the year of today; a bound given alone runs
// through its own year; years before the law have none.
TEST(KolvenCliHolidays, RangeFromTodayOrFromTheBoundGiven)
{
    // The whole of 2026 is first taken from an explicit range, with its first and last lines
    // pinned, so the cases below can compare against it.
    const QString year2026 = cli({"holidays", "--from", "2026-01-01", "--to", "2026-12-31"}).out;
    ASSERT_TRUE(year2026.startsWith(u"2026-01-01 元日\n2026-01-12 成人の日\n"_s)) << year2026.toStdString();
    ASSERT_TRUE(year2026.endsWith(u"\n2026-11-03 文化の日\n2026-11-23 勤労感謝の日\n"_s)) << year2026.toStdString();
    // --date sets only today. A bound given alone takes the other end from its own year, not from
    // today, as the 2001 and 2030 dates show. Options may also stand before the command.
    const struct {
        const char *name;
        QStringList args;
        QString out;
    } cases[] = {
        {"the year of today", {"holidays", "--date", "2026-06-15"}, year2026},
        {"today on the last day of the year", {"holidays", "--date=2026-12-31"}, year2026},
        {"from alone, to the end of its year",
         {"holidays", "--from", "2026-11-01", "--date", "2001-01-01"},
         u"2026-11-03 文化の日\n2026-11-23 勤労感謝の日\n"_s},
        {"to alone, from the start of its year",
         {"--to", "2026-01-12", "holidays", "--date", "2030-01-01"},
         u"2026-01-01 元日\n2026-01-12 成人の日\n"_s},
        {"both ends included, one day",
         {"holidays", "--from", "2026-09-22", "--to", "2026-09-22"},
         u"2026-09-22 国民の休日\n"_s},
        {"a range without a holiday", {"holidays", "--from", "2026-06-01", "--to", "2026-06-30"}, QString()},
        {"before the law", {"holidays", "--from", "1900-01-01", "--to", "1948-07-19"}, QString()},
        {"a year before the law", {"holidays", "--date", "1947-05-03"}, QString()},
        {"the law's first year",
         {"holidays", "--date", "1948-01-01"},
         u"1948-09-23 秋分の日\n1948-11-03 文化の日\n1948-11-23 勤労感謝の日\n"_s},
        {"up to the last known day",
         {"holidays", "--from", "2099-11-04", "--to", "2099-12-31"},
         u"2099-11-23 勤労感謝の日\n"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, QString());
        EXPECT_EQ(r.out, c.out);
    }
}

// A range that runs past the holidays' table lists what the table knows of
// it, and standard error says where the table ends.
TEST(KolvenCliHolidays, PastTheLastKnownYearListsWhatIsKnown)
{
    // The note goes to standard error while the status stays 0; a range that stops at 2099-12-31
    // gets no note.
    const QString note = u"祝日が分かるのは 2099 年までです。2099-12-31 より後の祝日は出していません。\n"_s;
    const struct {
        const char *name;
        QStringList args;
        QString out;
        QString err;
    } cases[] = {
        {"a range across the end of the table",
         {"holidays", "--from", "2099-11-04", "--to", "2100-01-05"},
         u"2099-11-23 勤労感謝の日\n"_s,
         note},
        {"to alone, a year past the table", {"holidays", "--to", "2100-01-05"}, QString(), note},
        {"a year of today past the table", {"holidays", "--date", "2100-06-01"}, QString(), note},
        {"up to the table's last day",
         {"holidays", "--from", "2099-11-04", "--to", "2099-12-31"},
         u"2099-11-23 勤労感謝の日\n"_s,
         QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(KolvenCli, CleanArchivesAndPrintsItsMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(fixture("example/KOLVEN.DAT"), dir.filePath("KOLVEN.DAT")));
    {
        QFile f(dir.filePath("KOLVEN.DAT"));
        ASSERT_TRUE(f.open(QIODevice::Append));
        // An old entry and an empty line are appended to the example data; KOLVEN.OLD receives
        // only the entry, without the empty line.
        f.write("2001/8/1 old\r\n\r\n");
    }
    const CliRun r = cli({"clean", "--date", "2001-08-10", dir.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              u"古いデータを移動しました\n\n移動先：\n"_s + QDir::toNativeSeparators(dir.filePath("KOLVEN.OLD"))
                  + u"\n"_s);
    EXPECT_EQ(read(dir.filePath("KOLVEN.OLD")), "2001/8/1 old\r\n");

    // A second clean at the same date finds nothing more to move, so the first run removed the
    // entry from the data file.
    const CliRun again = cli({"clean", "--date", "2001-08-10", dir.path()});
    EXPECT_EQ(again.out, u"整理できるデータはありませんでした\n"_s);
}

TEST(KolvenCliCheck, ReportsEachKindOfProblemAndChangesNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(fixture("check/KOLVEN.DAT"), dir.filePath("KOLVEN.DAT")));
    const QByteArray before = read(dir.filePath("KOLVEN.DAT"));

    const CliRun r = cli({"check", "--date", "2001-08-10", dir.path()});
    // Findings give status 1 and go to standard output, not to standard error.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, QString::fromUtf8(read(fixture("check/check-2001-08-10.txt"))));
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(read(dir.filePath("KOLVEN.DAT")), before);
    // Checking creates no file beside the data file and leaves its bytes as they were.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"KOLVEN.DAT"});
}

TEST(KolvenCliCheck, CorrectFileIsSilentWithStatusZero)
{
    const CliRun r = cli({"check", "--date", "2001-08-01", fixture("example")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, QString());
    EXPECT_EQ(r.err, QString());
}

// A sync tool's conflict copy holds lines no view shows: check names each
// one with the date its name carries, oldest first, and leaves it alone.
TEST(KolvenCliCheck, NamesEachConflictCopyWithItsDate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(fixture("example/KOLVEN.DAT"), dir.filePath("KOLVEN.DAT")));
    const struct {
        QString name;
        const char *date;
    } copies[] = {
        {u"KOLVEN (conflicted copy 2026-12-12 101500).DAT"_s, "2026/12/12"},
        {u"KOLVEN.sync-conflict-20261213-101500-ABCDEFG.DAT"_s, "2026/12/13"},
        {u"KOLVEN (名前's conflicted copy 2027-01-02).DAT"_s, "2027/01/02"},
    };
    // The three names use different sync-tool conflict styles, each carrying a date.
    // KOLVEN.DAT.backup must not be taken for a copy, since exactly three lines are expected.
    for (const auto &copy : copies)
        ASSERT_TRUE(testfiles::put(dir.filePath(copy.name), "@10,2\r\n1 theirs\r\n"));
    ASSERT_TRUE(testfiles::put(dir.filePath("KOLVEN.DAT.backup"), "@10,2\r\n"));

    const CliRun r = cli({"check", "--date", "2001-08-01", dir.path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, QString());
    // Empty parts are skipped so that a trailing newline does not count as a line.
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), std::size(copies)) << r.out.toStdString();
    // The array is in date order, so matching line i with copy i checks that the oldest is first;
    // the date is printed with slashes whatever form the name uses.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(copies[i].name.toStdString());
        EXPECT_TRUE(lines[i].startsWith(copies[i].name + u": "_s)) << lines[i].toStdString();
        EXPECT_TRUE(lines[i].contains(QString::fromUtf8(copies[i].date))) << lines[i].toStdString();
        // Each conflict copy keeps its bytes after check.
        EXPECT_EQ(read(dir.filePath(copies[i].name)), "@10,2\r\n1 theirs\r\n");
    }
}

TEST(KolvenCliIcs, DefaultRangeIsAYearBackToTwoYearsAhead)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("KOLVEN.DAT"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // February 30 and 31 roll into March, so both list their dates: the
    // 31st falls on 2 March in the leap year 2000, the 30th in common years.
    f.write("@0,0\r\n2/31 b\r\n2/30 a\r\n");
    f.close();

    // With today 2001-03-02 the default range runs from 2000-03-02 to 2003-03-02. b's 2000-03-02
    // is inside it, a's 2000 date of 1 March falls before it, and b's 2003-03-03 falls after it;
    // the narrowed run below finds that last one.
    const CliRun r = cli({"ics", "--date", "2001-03-02", dir.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, QString());
    EXPECT_TRUE(r.out.startsWith(u"BEGIN:VCALENDAR\r\n"_s));
    EXPECT_TRUE(r.out.endsWith(u"END:VCALENDAR\r\n"_s));
    for (const char *date : {"20000302", "20010303", "20020303"})
        EXPECT_TRUE(r.out.contains(u"DTSTART;VALUE=DATE:"_s + date + u"\r\nSUMMARY:b\r\n"_s)) << date;
    for (const char *date : {"20010302", "20020302", "20030302"})
        EXPECT_TRUE(r.out.contains(u"DTSTART;VALUE=DATE:"_s + date + u"\r\nSUMMARY:a\r\n"_s)) << date;

    // An explicit one-day range replaces the default, so only b's 2003 date falls in it.
    const CliRun narrowed = cli({"ics", "--from", "2003-03-03", "--to", "2003-03-03", dir.path()});
    EXPECT_EQ(narrowed.status, 0);
    EXPECT_TRUE(narrowed.out.contains(u"DTSTART;VALUE=DATE:20030303\r\nSUMMARY:b\r\n"_s));
    EXPECT_FALSE(narrowed.out.contains(u"SUMMARY:a"_s));
}

TEST(KolvenCliIcs, DamagedHeaderIsToldAndTheCalendarStillWritten)
{
    const CliRun r = cli({"ics", "--date", "2001-08-01", fixture("damaged")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, u"告知日数設定が破損しています。修正してください。\n"_s);
    EXPECT_TRUE(r.out.contains(u"SUMMARY:会議\r\n"_s));
}

TEST(KolvenCliIcs, AllDayAlarmAtTheTimeGivenOrNone)
{
    QTemporaryDir dir;
    // The data has one weekly all-day entry and one entry with a time.
    testfiles::mustPut(dir.filePath("KOLVEN.DAT"),
                       testfiles::cp932Lines({u"@10,2"_s, u"水 燃えるゴミ"_s, u"2001/8/5 9:00 朝礼"_s}));
    const struct {
        const char *name;
        QStringList options;
        QString allDay; // the all-day event's TRIGGER line, empty for none
    } cases[] = {
        {"nine by default", {}, u"TRIGGER;RELATED=START:PT9H"_s},
        {"a time of one hour digit", {"--all-day-alarm", "7:30"}, u"TRIGGER;RELATED=START:PT7H30M"_s},
        {"midnight", {"--all-day-alarm=00:00"}, u"TRIGGER;RELATED=START:PT0S"_s},
        {"none", {"--all-day-alarm", "none"}, QString()},
    };
    for (const auto &c : cases) {
        const CliRun r = cli(QStringList{"ics", "--date", "2001-08-01"} + c.options + QStringList{dir.path()});
        EXPECT_EQ(r.status, 0) << c.name << r.err.toStdString();
        // The output holds exactly one RELATED=START trigger, from the all-day entry, or none for
        // "none". 7:30 shows that one hour digit is accepted, and midnight is written PT0S.
        EXPECT_EQ(r.out.count(u"TRIGGER;RELATED=START:"_s), c.allDay.isEmpty() ? 0 : 1) << c.name;
        if (!c.allDay.isEmpty()) {
            EXPECT_TRUE(r.out.contains(c.allDay + u"\r\n"_s)) << c.name;
        }
        // The timed entry rings its minutes before in every case.
        EXPECT_TRUE(r.out.contains(u"TRIGGER:-PT10M\r\n"_s)) << c.name;
    }
}

// Before Kolven first runs there is no data file: the recipe's first
// mirror makes the folder for vdirsyncer and exits 0.
TEST(KolvenCliVdir, WithoutADataFileMakesTheFolderAndWritesNothing)
{
    QTemporaryDir data;
    QTemporaryDir home;
    const QString vdir = home.filePath("share/kolven-vdir");
    // vdir takes the target folder first, then the data folder. home/share does not exist, so the
    // target is made together with its parent.
    const CliRun first = cli({"vdir", vdir, data.path()});
    EXPECT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, QString());
    EXPECT_TRUE(first.err.contains(QDir::toNativeSeparators(data.filePath("KOLVEN.DAT")))) << first.err.toStdString();
    ASSERT_TRUE(QFileInfo(vdir).isDir());
    // Hidden entries are listed too, so not even a hidden file may be left in the new folder.
    EXPECT_EQ(QDir(vdir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());

    // A data file that is away for a while takes no event off the phone.
    testfiles::mustPut(data.filePath("KOLVEN.DAT"), "@10,2\r\n2001/8/5 x\r\n");
    ASSERT_EQ(cli({"vdir", "--date", "2001-08-01", vdir, data.path()}).status, 0);
    const QStringList events = QDir(vdir).entryList(QDir::Files);
    ASSERT_EQ(events.size(), 1);
    ASSERT_TRUE(QFile::remove(data.filePath("KOLVEN.DAT")));
    // With the data file gone, vdir still exits 0 and leaves the one event file where it was.
    const CliRun away = cli({"vdir", "--date", "2001-08-01", vdir, data.path()});
    EXPECT_EQ(away.status, 0) << away.err.toStdString();
    EXPECT_EQ(QDir(vdir).entryList(QDir::Files), events);
}

TEST(KolvenCli, CleanKeepsEntriesTheHeaderStillShows)
{
    QTemporaryDir dir;
    // 2001/8/5 is five days before 2001-08-10, which is within what this header still shows, so
    // clean must leave every byte of the file.
    const QByteArray data("@10,9\r\n2001/8/5 x\r\n");
    {
        QFile f(dir.filePath("KOLVEN.DAT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    const CliRun r = cli({"clean", "--date", "2001-08-10", dir.path()});
    EXPECT_EQ(r.out, u"整理できるデータはありませんでした\n"_s);
    EXPECT_EQ(read(dir.filePath("KOLVEN.DAT")), data);
}

TEST(KolvenCli, ErrorsNameTheFileOrTheArgument)
{
    QTemporaryDir empty;
    const struct {
        const char *name;
        QStringList args;
        int status;
        QString mentions;
    } cases[] = {
        {"missing data file", {"show", empty.path()}, 1, QDir::toNativeSeparators(empty.filePath("KOLVEN.DAT"))},
        {"missing data file for clean",
         {"clean", empty.path()},
         1,
         QDir::toNativeSeparators(empty.filePath("KOLVEN.DAT"))},
        {"missing data file for check",
         {"check", empty.path()},
         1,
         QDir::toNativeSeparators(empty.filePath("KOLVEN.DAT"))},
        {"missing data file for ics", {"ics", empty.path()}, 1, QDir::toNativeSeparators(empty.filePath("KOLVEN.DAT"))},
        {"missing data file for month",
         {"month", empty.path()},
         1,
         QDir::toNativeSeparators(empty.filePath("KOLVEN.DAT"))},
        {"bad month date", {"month", "--date", "2026-13", empty.path()}, 2, "2026-13"},
        {"range ending before it starts",
         {"ics", "--from", "2001-08-02", "--to", "2001-08-01", empty.path()},
         2,
         "2001-08-02"},
        {"bad range date", {"ics", "--to", "2001-13-01", empty.path()}, 2, "2001-13-01"},
        {"vdir from a named folder that is not there",
         {"vdir", empty.filePath("events"), empty.filePath("nowhere")},
         1,
         QDir::toNativeSeparators(empty.filePath("nowhere/KOLVEN.DAT"))},
        {"all-day alarm past the day", {"vdir", "--all-day-alarm", "24:00", "x", empty.path()}, 2, "24:00"},
        {"all-day alarm in minutes", {"ics", "--all-day-alarm", "540", empty.path()}, 2, "540"},
        {"all-day alarm without a time", {"ics", empty.path(), "--all-day-alarm"}, 2, "HH:MM"},
        {"all-day alarm for show", {"show", "--all-day-alarm", "9:00", empty.path()}, 2, "--all-day-alarm"},
        {"bad date", {"show", "--date", "2001-02-30", empty.path()}, 2, "2001-02-30"},
        {"date without value", {"show", "--date"}, 2, "--date"},
        {"range end without value", {"ics", empty.path(), "--to"}, 2, "--to"},
        {"date given twice, the first bad",
         {"show", "--date", "2001-13-01", "--date", "2001-08-01", empty.path()},
         2,
         "2001-13-01"},
        {"holidays range ending before it starts",
         {"holidays", "--from", "2026-05-02", "--to", "2026-05-01"},
         2,
         "2026-05-02"},
        {"holidays with a folder", {"holidays", empty.path()}, 2, empty.path()},
        {"--force for holidays", {"holidays", "--force"}, 2, "--force"},
        {"unknown command", {"frobnicate", empty.path()}, 2, "frobnicate"},
        {"unknown option", {"show", "--colour", empty.path()}, 2, "--colour"},
        {"unknown option with a value", {"show", "--colour=red", empty.path()}, 2, "--colour=red"},
        {"folder starting with '-' without --", {"show", "-folder"}, 2, "「--」"},
        {"third argument", {"show", empty.path(), "more"}, 2, "more"},
        {"no command", {}, 2, "Usage"},
    };
    // Status 1 is for a data file that is missing, and 2 for bad arguments. Either way standard
    // output stays empty and standard error names the file or the offending argument; with two
    // --date values the first bad one is named, and with no command at all the usage text is
    // printed.
    for (const auto &c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_TRUE(r.err.contains(c.mentions)) << c.name << ": " << r.err.toStdString();
        EXPECT_EQ(r.out, QString()) << c.name;
    }
}

TEST(KolvenCli, ShowListsEveryLineOfAFarReachingHeader)
{
    QTemporaryDir dir;
    {
        QFile f(dir.filePath("KOLVEN.DAT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QStringEncoder cp932("windows-31j");
        // Seven weekday lines mean every day matches exactly one entry, and the header reaches
        // 32,767 days both ways.
        f.write(cp932.encode(u"@32767,32767\r\n日 a\r\n月 b\r\n火 c\r\n水 d\r\n木 e\r\n金 f\r\n土 g\r\n"_s));
    }
    // One line for each of the 65,535 days from 32,767 days back to 32,767
    // ahead, then the closing line of one space.
    const CliRun r = cli({"show", "--date", "2026-12-13", dir.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, QString());
    const QStringList lines = r.out.split(u'\n');
    // 65,535 day lines, then the one-space line, then the empty string after the final newline.
    ASSERT_EQ(lines.size(), 65535 + 2);
    // The count column is three characters wide, so 32,767 shows as 767; today is at index 32,767
    // with count 0.
    EXPECT_EQ(lines.first(), u" 03/28(日)767 a"_s);
    EXPECT_EQ(lines[32767], u" 12/13(日)  0 a"_s);
    EXPECT_EQ(lines[65534], u" 08/30(日)767 a"_s);
    EXPECT_EQ(lines[65535], u" "_s);
    EXPECT_EQ(lines.last(), QString());
}

// Each command refuses the file before it reads a line, and writes nothing.
TEST(KolvenCli, FileBeyondTheLimitsIsRefusedByEveryCommand)
{
    // %1 takes the native path, and every refusal ends with a sentence saying the file was not
    // changed.
    const QString file = u"データファイル %1 "_s;
    const struct {
        const char *name;
        qint64 sparseSize; // a file of zeros of this size, when not 0
        QByteArray bytes;
        QString refusal;
    } cases[] = {
        {"over the size limit", 8 * 1024 * 1024 + 1, {}, u"は 8.1 MB あり、扱える大きさ（8 MB）を超えています。"_s},
        {"too many lines", 0, "@10,2\r\n" + QByteArray("2001/8/1 x\r\n").repeated(100000),
         u"は 100,001 行あり、扱える行数（100,000 行）を超えています。"_s},
        {"a line too long", 0, "@10,2\r\n2001/8/1 " + QByteArray(9992, 'x') + "\r\n",
         u"の 2 行目は 10,001 文字あり、1 行に扱える長さ（10,000 文字）を超えています。"_s},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("KOLVEN.DAT");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_TRUE(c.sparseSize > 0 ? f.resize(c.sparseSize) : f.write(c.bytes) == c.bytes.size());
        }
        const QByteArray before = read(path);
        const QString refusal = file.arg(QDir::toNativeSeparators(path)) + c.refusal
            + u"ファイルは変更していません。\n"_s;
        // Each command, notify included, must give the same refusal on standard error, status 1
        // and no output.
        for (const char *command : {"show", "edit", "check", "ics", "clean", "notify", "month"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + command);
            const CliRun r = cli({command, "--date", "2001-08-10", dir.path()});
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, refusal);
            EXPECT_EQ(r.out, QString());
        }
        // After all seven commands, the folder holds only the data file and its bytes are as
        // before.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"KOLVEN.DAT"}) << c.name;
        EXPECT_EQ(read(path), before) << c.name;
    }
}

// Output that cannot be written (a full disk) fails the command with the
// reason, instead of a cut-off file and status 0.
TEST(KolvenCli, OutputThatCannotBeWrittenFailsEveryCommand)
{
    // The check fixture has findings to print; the others print the schedule.
    const std::pair<const char *, const char *> runs[] = {{"show", "example"},  {"edit", "example"},
                                                          {"ics", "example"},   {"check", "check"},
                                                          {"month", "example"}, {"--help", "example"}};
    for (const auto &[command, folder] : runs) {
        SCOPED_TRACE(command);
        QProcess p;
        // On Linux, /dev/full opens but fails every write with "no space left", so the command has
        // to notice the failed write itself.
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
        p.start(QStringLiteral(KOLVEN_CLI), {command, "--date", "2001-08-10", fixture(folder)});
        ASSERT_TRUE(p.waitForFinished(30000));
        // --help is in the list too, so even the usage text must fail with status 1 when it cannot
        // be written.
        EXPECT_EQ(p.exitCode(), 1);
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError())
                        .contains(u"標準出力に書き込めません（ディスクに空きがありません）"));
    }
}

TEST(KolvenCli, HelpPrintsUsageWhereverItStands)
{
    const struct {
        const char *name;
        QStringList args;
    } cases[] = {
        {"alone", {"--help"}},
        {"short", {"-h"}},
        {"after a command", {"show", "--help"}},
        {"beside a wrong option", {"show", "--colour", "--help"}},
    };
    // Help wins over everything else on the line, including an unknown option given before it.
    for (const auto &c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_TRUE(r.out.startsWith(u"Usage: kolven-cli"_s)) << c.name << ": " << r.out.toStdString();
        EXPECT_EQ(r.err, QString()) << c.name;
    }
}

TEST(KolvenCli, VersionIsTheProjectVersion)
{
    const CliRun r = cli({"--version"});
    EXPECT_EQ(r.status, 0);
    // KOLVEN_VERSION is a string literal macro, so the expected line is joined at compile time.
    EXPECT_EQ(r.out, QStringLiteral("kolven-cli " KOLVEN_VERSION "\n"));
    EXPECT_EQ(r.err, QString());
}

// "-folder" would be read as an option; after "--" it is the folder, also
// when options follow the command or the folder comes first.
TEST(KolvenCli, FolderStartingWithADashAfterDoubleDash)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("-folder"));
    // The folder named "-folder" is made inside dir and given the example data.
    ASSERT_TRUE(QFile::copy(fixture("example/KOLVEN.DAT"), dir.filePath("-folder/KOLVEN.DAT")));
    const QString expected = QString::fromUtf8(read(fixture("example/show-2001-08-01.txt")));

    // The three orders put -- after the options, after --date=, and before the command itself.
    const QStringList cases[] = {
        {"show", "--date", "2001-08-01", "--", "-folder"},
        {"show", "--date=2001-08-01", "--", "-folder"},
        {"--date", "2001-08-01", "--", "show", "-folder"},
    };
    for (const QStringList &args : cases) {
        // The relative name -folder exists only under dir, which is handed to cli along with the
        // arguments.
        const CliRun r = cli(args, dir.path());
        EXPECT_EQ(r.status, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_EQ(r.out, expected) << args.join(' ').toStdString();
    }
}

} // namespace
