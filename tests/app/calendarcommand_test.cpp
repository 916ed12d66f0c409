// The calendar command: what the options dialog writes for a chosen
// program, how 暦 splits the setting to start it, and whether its program
// is a path or a name looked up in PATH.

#include "app/programs/calendarcommand.h"
#include "app/programs/startfailure.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Three data-driven checks of calendarcommand::forProgram, calendarcommand::split and namesAPath,
// one row per case.
class CalendarCommandTest : public QObject {
    Q_OBJECT

private slots:
    void programRoundTrip_data();
    void programRoundTrip();
    void typedCommandIsSplit_data();
    void typedCommandIsSplit();
    void programNamesAPath_data();
    void programNamesAPath();
};

void CalendarCommandTest::programRoundTrip_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("command"); // what the setting holds

    QTest::newRow("plain path") << u"/usr/bin/gnome-calendar"_s << u"/usr/bin/gnome-calendar"_s;
    // A blank anywhere in the path makes forProgram wrap the whole path in double quotes.
    QTest::newRow("blank in a folder") << u"/opt/my tools/calendar"_s << u"\"/opt/my tools/calendar\""_s;
    QTest::newRow("tab") << u"/opt/a\tb"_s << u"\"/opt/a\tb\""_s;
    QTest::newRow("Japanese name") << u"/opt/予定/暦"_s << u"/opt/予定/暦"_s;
    // The full-width blank U+3000 forces quoting just as an ASCII blank does.
    QTest::newRow("full-width blank in a Japanese name") << u"/opt/予定\u3000表/暦"_s << u"\"/opt/予定\u3000表/暦\""_s;
    QTest::newRow("Japanese name with a blank") << u"/home/ユーザー/私の 暦"_s << u"\"/home/ユーザー/私の 暦\""_s;
    // A double quote forces quoting even without a blank, and each one inside is written as three:
    // a"b becomes "a"""b".
    QTest::newRow("double quote inside") << u"/opt/a\"b"_s << u"\"/opt/a\"\"\"b\""_s;
    QTest::newRow("double quote and blank") << u"/opt/\"my\" cal"_s << u"\"/opt/\"\"\"my\"\"\" cal\""_s;
    QTest::newRow("double quote first") << u"\"cal"_s << u"\"\"\"\"cal\""_s;
    QTest::newRow("double quote last") << u"cal\""_s << u"\"cal\"\"\"\""_s;
    // Two quotes in a row become six, so split must read each group of three back as one quote.
    QTest::newRow("two double quotes in a row") << u"/opt/a\"\"b"_s << u"\"/opt/a\"\"\"\"\"\"b\""_s;
    // Only blanks and double quotes cause quoting; shell characters are written as they are.
    QTest::newRow("single quote and dollar stay as they are") << u"/opt/it's/$HOME"_s << u"/opt/it's/$HOME"_s;
}

// Splitting what was written for a program gives back the program, whole.
void CalendarCommandTest::programRoundTrip()
{
    QFETCH(QString, path);
    QFETCH(QString, command);
    // Both directions are checked, so the quoting and the splitting must agree on every row.
    QCOMPARE(calendarcommand::forProgram(path), command);
    QCOMPARE(calendarcommand::split(command), QStringList{path});
}

void CalendarCommandTest::typedCommandIsSplit_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("words");

    // A run of several blanks parts two words just as one blank does.
    QTest::newRow("program and arguments") << u"xcal -d  today"_s << QStringList{u"xcal"_s, u"-d"_s, u"today"_s};
    // Quotes are dropped and $HOME is not expanded.
    QTest::newRow("quoted argument") << u"touch \"a b\" \"$HOME\""_s << QStringList{u"touch"_s, u"a b"_s, u"$HOME"_s};
    QTest::newRow("quoted program with an argument")
        << u"\"/opt/my tools/cal\" --week"_s << QStringList{u"/opt/my tools/cal"_s, u"--week"_s};
    // Blanks alone split to no words at all, the same as the empty command below.
    QTest::newRow("blanks only") << u"  \t "_s << QStringList{};
    QTest::newRow("empty") << QString() << QStringList{};
}

void CalendarCommandTest::typedCommandIsSplit()
{
    QFETCH(QString, command);
    QFETCH(QStringList, words);
    QCOMPARE(calendarcommand::split(command), words);
}

void CalendarCommandTest::programNamesAPath_data()
{
    QTest::addColumn<QString>("program");
    // The separator is passed in, so Linux and Windows cases both run on any system.
    QTest::addColumn<QChar>("separator"); // the system's own
    QTest::addColumn<bool>("path");

    QTest::newRow("bare name on Linux") << u"gnome-calendar"_s << QChar(u'/') << false;
    QTest::newRow("absolute path on Linux") << u"/usr/bin/gnome-calendar"_s << QChar(u'/') << true;
    // Any separator makes a path, even a relative one.
    QTest::newRow("relative path on Linux") << u"bin/calendar"_s << QChar(u'/') << true;
    QTest::newRow("backslash is a name's character on Linux") << u"my\\calendar"_s << QChar(u'/') << false;
    QTest::newRow("bare name on Windows") << u"outlook.exe"_s << QChar(u'\\') << false;
    QTest::newRow("backslashes on Windows") << u"C:\\Tools\\calendar.exe"_s << QChar(u'\\') << true;
    // With '\\' as the separator, '/' still marks a path.
    QTest::newRow("slashes on Windows") << u"C:/Tools/calendar.exe"_s << QChar(u'\\') << true;
    QTest::newRow("relative path on Windows") << u"tools\\calendar.exe"_s << QChar(u'\\') << true;
}

void CalendarCommandTest::programNamesAPath()
{
    QFETCH(QString, program);
    QFETCH(QChar, separator);
    QFETCH(bool, path);
    QCOMPARE(namesAPath(program, separator), path);
}

// QTEST_MAIN runs every private slot of the class in turn, each _data slot before its test.
QTEST_MAIN(CalendarCommandTest)
#include "calendarcommand_test.moc"
