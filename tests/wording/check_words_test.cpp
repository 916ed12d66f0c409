/*
 * Checks that each finding of schedule::checkDataFile is worded as the exact Japanese sentence a
 * user reads. Each case builds a data file from a header and one line, runs the check on a fixed
 * day, and compares every message in order. Further cases cover damaged headers, where the
 * defaults stay in force, and bytes the decoder cannot read, where the encoding is named.
 */
#include "wording/check.h"

#include "datafiles.h"
#include "files.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using schedule::checkDataFile;
using schedule::DataFile;
using schedule::decodeDataFile;
using schedule::Finding;
using testfiles::fileOf;

namespace {

// A fixed "today" keeps the archiving findings stable: "2001/8/5 x" with the header's 2 days after
// ends on 2001/8/7, before 8/10, so it is archived, while "2001/9/1 …" is still ahead.
const QDate Today(2001, 8, 10);

// What check says of one line under the header, which must all be of line 2.
QStringList messagesFor(const QString &line, const QString &header = u"@10,2"_s)
{
    QStringList messages;
    for (const Finding &f : checkDataFile(fileOf({header, line}), Today)) {
        EXPECT_EQ(f.line, 2) << line.toStdString();
        messages << wording::checkMessage(f);
    }
    return messages;
}

TEST(CheckWords, EachProblemNamesWhatTheLineBecomes)
{
    // Most "not a date" sentences end with this clause, so the cases append it instead of
    // repeating it.
    const QString everyDay = u"この行は毎日表示されます。"_s;
    // Expected as a second message after any other finding on a one-off line whose date and days
    // after have passed by Today.
    const QString archived = u"日付と後の日数が過ぎた一度きりの予定のため、整理すると KOLVEN.OLD に移されます。"_s;
    // Each row's name is printed when its messages differ, since all rows run inside one test.
    const struct {
        const char *name;
        const char16_t *line;
        QStringList messages;
    } cases[] = {
        {"day 0", u"0 x", {u"「0」は 1～31 の日ではないため、"_s + everyDay}},
        {"negative day", u"-5 x", {u"「-5」は 1～31 の日ではないため、"_s + everyDay}},
        {"three characters after a digit",
         u"3水曜 x",
         {u"「3水曜」の 2 文字目「水」が数字ではないため、"_s + everyDay}},
        {"weekday where a day should be", u"8/日 x", {u"「日」が数ではないため、"_s + everyDay}},
        {"day with a unit", u"15日 給料日", {u"「15日」が数ではないため、"_s + everyDay}},
        {"field out of range", u"8/40000 x", {u"「40000」が -32768～32767 の範囲外のため、"_s + everyDay}},
        {"token out of range after an nth weekday",
         u"5/2日 +40000 x",
         {u"日数指定「+40000」が -32768～32767 の範囲外のため、"_s + everyDay}},
        {"tab after the date field",
         u"8/5\t会議",
         {u"「8/5」の後の区切りがタブのため日付として読まれず、"_s + everyDay + u"区切りは半角空白です。"_s}},
        {"full-width space inside a date field with a space later",
         u"8/5\u3000会議 10:00",
         {u"「8/5」の後の区切りが全角空白のため日付として読まれず、"_s + everyDay + u"区切りは半角空白です。"_s}},
        {"date run into its text", u"8/15お盆", {u"「8/15」の後に半角空白がないため日付として読まれず、"_s + everyDay}},
        {"date without text", u"2001/9/1", {u"「2001/9/1」の後に半角空白がないため日付として読まれず、"_s + everyDay}},
        {"full-width digit", u"２水 x", {u"「２水」に全角の数字か「／」があるため日付として読まれず、"_s + everyDay}},
        {"full-width slash", u"8／5 x", {u"「8／5」に全角の数字か「／」があるため日付として読まれず、"_s + everyDay}},
        {"date field without digit, slash or weekday",
         u"今日 の一言",
         {u"「今日」は日・曜日・第 n 曜日のどの形でもないため、"_s + everyDay}},
        {"slashes only", u"// x", {u"日付が「/」だけのため、この行は表示されません。"_s}},
        {"nth weekday 0", u"0水 x", {u"毎月の第 0 水曜日は、前の月の最後の水曜日になります。"_s}},
        {"fifth weekday",
         u"5金 x",
         {u"毎月の第 5 金曜日は、金曜日が 4 回しかない月には翌月の第 1 金曜日になります。"_s}},
        {"nth weekday beyond 5", u"7水 x", {u"毎月の第 7 水曜日は月の中に収まらず、翌月以降の日付になります。"_s}},
        {"yearly fifth weekday",
         u"11/5木 x",
         {u"毎年 11 月の第 5 木曜日は、木曜日が 4 回しかない月には翌月の第 1 木曜日になります。"_s}},
        {"yearly nth weekday beyond 5",
         u"1/9月 x",
         {u"毎年 1 月の第 9 月曜日は月の中に収まらず、翌月以降の日付になります。"_s}},
        {"yearly month 13", u"13/2日 x", {u"13 月は 1 月として扱われます。"_s}},
        {"yearly month 14 and a fifth weekday",
         u"14/5水 x",
         {u"14 月は 2 月として扱われます。毎年 2 月の第 5 水曜日は、水曜日が 4 回しかない月には翌月の第 1 水曜日になります。"_s}},
        {"full-width digit read as n = 0",
         u"5/０日 x",
         {u"「０日」の 1 文字目が半角の数字ではないため、第 0 日曜日と読まれます。毎年 5 月の第 0 日曜日は、前の月の最後の日曜日になります。"_s}},
        {"month 0 and n read as 0",
         u"0/x月 x",
         {u"0 月は 12 月として扱われます。「x月」の 1 文字目が半角の数字ではないため、第 0 月曜日と読まれます。毎年 12 月の第 0 月曜日は、前の月の最後の月曜日になります。"_s}},
        {"yearly 2/30", u"2/30 x", {u"毎年の 2/30 は 3/2（うるう年は 3/1）になります。"_s}},
        {"yearly 2/29", u"2/29 x", {u"毎年の 2/29 は、うるう年以外には 3/1 になります。"_s}},
        {"yearly day 0", u"3/0 x", {u"毎年の 3/0 は 2/28（うるう年は 2/29）になります。"_s}},
        {"yearly month 0", u"0/5 x", {u"毎年の 0/5 は 12/5 として扱われます。"_s}},
        {"yearly month 13", u"13/1 x", {u"毎年の 13/1 は 1/1 として扱われます。"_s}},
        {"yearly 14/30 in the next year's February",
         u"14/30 x",
         {u"毎年の 14/30 は 3/2（うるう年は 3/1）になります。"_s}},
        {"monthly 29", u"29 x", {u"毎月 29 日は、うるう年以外の 2 月には 3/1 になります。"_s}},
        {"monthly 30", u"30 x", {u"毎月 30 日は、2 月には 3/2（うるう年は 3/1）になります。"_s}},
        {"monthly 31",
         u"31 x",
         {u"毎月 31 日は、30 日までの月には翌月 1 日、2 月には 3/3（うるう年は 3/2）になります。"_s}},
        {"one-off month 13", u"2001/13/1 x", {u"「2001/13/1」は 2002/01/01 として扱われます。"_s}},
        {"one-off two-digit year rolled", u"30/2/29 x", {u"「30/2/29」は 1930/03/01 として扱われます。"_s, archived}},
        {"one-off out of the calendar",
         u"-5/1/1 x",
         {u"「-5/1/1」は 100 年～9999 年の範囲外のため、表示されません。"_s}},
        {"one-off after year 9999",
         u"9999/12/32 x",
         {u"「9999/12/32」は 100 年～9999 年の範囲外のため、表示されません。"_s}},
        {"long token",
         u"8/5 +1-2-3-4-5 x",
         {u"「+1-2-3-4-5」は 10 文字あり 8 文字を超えるため日数指定にならず、本文として表示されます。"_s}},
        {"token without text",
         u"8/5 +3",
         {u"「+3」の後に空白と本文がないため日数指定にならず、本文として表示されます。"_s}},
        {"8-character token on a one-off",
         u"2001/9/1 +1000-10 x",
         {u"日数指定「+1000-10」は 8 文字あり、整理では読まれません。整理では後の日数を既定の 2 日とします。"_s}},
        {"token the view cannot read but clean-up skips",
         u"2001/8/5 +1234567 x",
         {u"日数指定「+1234567」が -32768～32767 の範囲外のため、"_s + everyDay, archived}},
        {"two-digit year archived", u"1/8/5 x", {archived}},
        {"moved and archived", u"2001/2/30 x", {u"「2001/2/30」は 2001/03/02 として扱われます。"_s, archived}},
    };
    // fromUtf16 turns the char16_t literal into a QString; the whole list is compared, so both the
    // number and the order of messages count.
    for (const auto &c : cases)
        EXPECT_EQ(messagesFor(QString::fromUtf16(c.line)), c.messages) << c.name;
}

TEST(CheckWords, DamagedHeaderSaysWhyAndTheDefaultsGoOn)
{
    // The default days the sentence must name, shared by every damaged-header case.
    const QString inForce = u"。各予定は既定の 10 日前から 2 日後まで表示されます。"_s;
    // The empty list gives a file with no lines at all, the EmptyFile case.
    const std::pair<QStringList, QString> cases[] = {
        {{u"10,2"_s}, u"告知日数設定が破損しています（1 行目が「@」で始まっていません）"_s + inForce},
        {{u"@10"_s}, u"告知日数設定が破損しています（「,」がありません）"_s + inForce},
        {{u"@,2"_s}, u"告知日数設定が破損しています（「@」と「,」の間に日数がありません）"_s + inForce},
        {{u"@99999,2"_s}, u"告知日数設定が破損しています（日数が -32768～32767 の範囲外です）"_s + inForce},
        {{}, u"告知日数設定が破損しています（ファイルが空です）"_s + inForce},
    };
    for (const auto &[lines, message] : cases) {
        const std::vector<Finding> findings = checkDataFile(fileOf(lines), Today);
        // ASSERT stops the loop body before indexing findings[0] when the count is not exactly 1.
        ASSERT_EQ(findings.size(), 1u) << message.toStdString();
        // checkLine adds the data file's name and the line number in front of the message, in the
        // form "name:line: ".
        EXPECT_EQ(wording::checkLine(findings[0]), u"KOLVEN.DAT:1: "_s + message);
    }
}

TEST(CheckWords, BytesThatAreNoCharacterNameTheEncoding)
{
    // The raw bytes go through decodeDataFile, so the check sees the decoder's replacement
    // character and the encoding it settled on; the expected text shows that encoding is code page
    // 932.
    const DataFile file = decodeDataFile("@10,2\r\n\x81\x7f memo\r\n");
    const std::vector<Finding> findings = checkDataFile(file, Today);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(wording::checkLine(findings[0]),
              u"KOLVEN.DAT:2: シフト JIS（コードページ 932） の文字ではないバイトがあり、「\uFFFD」と表示されます。"_s);
}

} // namespace
