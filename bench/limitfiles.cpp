/*
 * Builds CP932 data-file contents for the benchmarks: seeded lines of many kinds, and named cases
 * that sit at the data file's limits or beyond them, plus a writer that puts such bytes in a
 * folder. atTheLimits grows a file one line at a time until the next line would cross the byte or
 * line limit. Each case pairs a name with a builder and a flag, true for contents within the
 * limits and false for those built beyond them. The case list is made once; each case's bytes only
 * when its builder is called.
 */
#include "limitfiles.h"

#include "schedule/calendar.h"
#include "schedule/datafile.h"
#include "schedule/datafolder.h"

#include <QFile>
#include <QStringEncoder>

#include <random>

using namespace Qt::StringLiterals;

namespace benchfiles {

namespace {

constexpr qsizetype MiB = 1024 * 1024;

// The header and then line(i) for i = 0, 1, ... while the file stays within
// the limits of readDataFile.
template <typename Line> QByteArray atTheLimits(const QString &header, Line line)
{
    QByteArray bytes = cp932({header});
    // The header is a line of its own, so the header and the lines together never exceed
    // MaxDataFileLines.
    for (int i = 0; i + 1 < schedule::MaxDataFileLines; ++i) {
        const QByteArray next = cp932({line(i)});
        // Checked before adding, so the result never passes MaxDataFileBytes; the first line that
        // does not fit ends the file.
        if (bytes.size() + next.size() > schedule::MaxDataFileBytes)
            break;
        bytes += next;
    }
    return bytes;
}

// i must be non-negative; i % 7 cycles through the seven weekday characters.
QString weekday(int i) { return QString(schedule::WeekdayChars[i % 7]); }

} // namespace

QByteArray cp932(const QStringList &lines)
{
    // Every line, the last included, ends with CR LF.
    QStringEncoder encoder("windows-31j");
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += encoder.encode(line) + "\r\n";
    return bytes;
}

QStringList generatedLines(int lineCount, const QString &padding)
{
    // A fixed seed makes every run give the same lines, so timings compare across runs.
    std::mt19937 random(42);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // The header comes first, so the list holds lineCount + 1 lines.
    QStringList lines{QStringLiteral("@10,2")};
    for (int i = 0; i < lineCount; ++i) {
        const QString w = weekday(pick(0, 6));
        QString line;
        // Nine kinds of line in turn: i = 0 gives a day of the month, i = 5 a full date, i = 7 a
        // line starting with ';', i = 8 plain Latin text.
        switch (i % 9) {
        case 0:
            line = QStringLiteral("%1 月例の支払い %2").arg(pick(1, 31)).arg(i);
            break;
        case 1:
            line = QStringLiteral("%1 ゴミ出し %2").arg(w).arg(i);
            break;
        case 2:
            line = QStringLiteral("%1%2 定例会議 %3").arg(pick(1, 5)).arg(w).arg(i);
            break;
        case 3:
            line = QStringLiteral("%1/%2 誕生日 %3").arg(pick(1, 12)).arg(pick(1, 31)).arg(i);
            break;
        case 4:
            line = QStringLiteral("%1/%2%3 記念日").arg(pick(1, 12)).arg(pick(1, 5)).arg(w);
            break;
        case 5:
            line = QStringLiteral("%1/%2/%3 +3-1 打ち合わせ %4")
                       .arg(pick(1995, 2030))
                       .arg(pick(1, 12))
                       .arg(pick(1, 28))
                       .arg(i);
            break;
        case 6:
            line = QStringLiteral("メモ %1").arg(i);
            break;
        case 7:
            line = QStringLiteral(";%1/%2 古い予定").arg(pick(1, 12)).arg(pick(1, 28));
            break;
        default:
            line = QStringLiteral("Memo%1").arg(i);
            break;
        }
        // padding goes on every line but not on the header; empty padding leaves the lines as
        // made.
        lines << line + padding;
    }
    return lines;
}

const std::vector<DataCase> &limitCases()
{
    static const std::vector<DataCase> cases{
        // What every other case is set against: the header alone.
        {"header_only", [] { return cp932({QStringLiteral("@10,2")}); }, true},
        // Every kind of line, as many and as long as the limits allow.
        {"ordinary_lines_8MB",
         [] {
             // One line less than the limit for the header; each line gets a space and 60 letters
             // more to grow the file.
             return cp932(generatedLines(int(schedule::MaxDataFileLines) - 1, QStringLiteral(" ") + QString(60, u'x')));
         },
         true},
        {"ordinary_lines_100000", [] { return cp932(generatedLines(int(schedule::MaxDataFileLines) - 1)); }, true},
        {"one_letter_lines",
         [] { return atTheLimits(QStringLiteral("@10,2"), [](int) { return QStringLiteral("a"); }); }, true},
        // Views of hundreds of millions of lines.
        {"weekly_lines_header_32767",
         [] { return atTheLimits(QStringLiteral("@32767,32767"), [](int i) { return weekday(i) + u" x"_s; }); }, true},
        {"monthly_lines_header_32767",
         [] {
             return atTheLimits(QStringLiteral("@32767,32767"),
                                [](int i) { return QString::number(i % 31 + 1) + u" x"_s; });
         },
         true},
        // Entries whose dates an iCalendar rule cannot give: each is listed.
        {"nth_weekdays_outside_the_month",
         [] {
             return atTheLimits(QStringLiteral("@10,2"), [](int i) {
                 // The counts cycle through 0 and 5 to 9 before the weekday.
                 return QString::number(QList<int>{0, 5, 6, 7, 8, 9}[i % 6]) + weekday(i) + u" 会議 "_s
                     + QString::number(i);
             });
         },
         true},
        {"yearly_nth_weekdays_outside_the_month",
         [] {
             return atTheLimits(QStringLiteral("@10,2"), [](int i) {
                 return QString::number(i % 12 + 1) + u'/' + QString::number(QList<int>{0, 5, 6, 7, 8, 9}[i % 6])
                     + weekday(i) + u" 記念日 "_s + QString::number(i);
             });
         },
         true},
        // Every line an event a month, each as long as a line may be: the
        // export writes every date of each as an event of its own.
        {"monthly_31st_lines_of_10000_characters",
         [] {
             // Three characters fewer for "31 ", so each line is exactly MaxLineCharacters long.
             return atTheLimits(QStringLiteral("@10,2"),
                                [](int) { return u"31 "_s + QString(schedule::MaxLineCharacters - 3, u'x'); });
         },
         true},
        {"lines_of_10000_characters",
         [] {
             return atTheLimits(QStringLiteral("@10,2"),
                                [](int) { return QString(schedule::MaxLineCharacters, u'x'); });
         },
         true},
        {"lines_of_10000_kanji",
         [] {
             return atTheLimits(QStringLiteral("@10,2"),
                                [](int) { return QString(schedule::MaxLineCharacters, u'漢'); });
         },
         true},
        {"weekly_lines_of_10000_characters_header_32767",
         [] {
             return atTheLimits(QStringLiteral("@32767,32767"), [](int i) {
                 // Two fewer for the weekday and the space, so each line is exactly
                 // MaxLineCharacters long.
                 return weekday(i) + u' ' + QString(schedule::MaxLineCharacters - 2, u'y');
             });
         },
         true},
        // As many weekly lines as a file may hold, each with 115 dates in view.
        {"weekly_lines_header_400_400",
         [] { return atTheLimits(QStringLiteral("@400,400"), [](int i) { return weekday(i) + u" x"_s; }); }, true},
        // Beyond the limits: refused before a line is made.
        {"ordinary_lines_64MB",
         [] {
             // mid(1) drops the generated header, so the body can be repeated after a single
             // header.
             const QByteArray body = cp932(generatedLines(100000).mid(1));
             QByteArray bytes = cp932({QStringLiteral("@10,2")});
             // Whole bodies are added only while the total stays at 64 MiB or under.
             while (bytes.size() + body.size() <= 64 * MiB)
                 bytes += body;
             return bytes;
         },
         false},
        {"one_letter_lines_64MB", [] { return "@10,2\r\n" + QByteArray("a\r\n").repeated((64 * MiB - 7) / 3); }, false},
        {"one_line_of_1MB", [] { return "@10,2\r\n" + QByteArray(MiB, 'x'); }, false},
        {"one_line_of_4MB", [] { return "@10,2\r\n" + QByteArray(4 * MiB, 'x'); }, false},
        // A few kilobytes whose whole view runs to millions of lines.
        {"header_32767_1000_wednesday_lines", [] { return "@32767,32767\r\n" + cp932({u"水 x"_s}).repeated(1000); },
         true},
        {"header_32767_3000_wednesday_lines", [] { return "@32767,32767\r\n" + cp932({u"水 x"_s}).repeated(3000); },
         true},
    };
    return cases;
}

bool writeDataFile(const QString &folder, const QByteArray &bytes)
{
    // Truncate replaces any earlier contents; the result is true only when the file opened and
    // every byte was written.
    QFile f(schedule::DataPaths::inFolder(folder).data);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace benchfiles
