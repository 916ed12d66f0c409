// What 暦 opens, and Kolven's own month calendar: its keys, the entries of
// the selected day, and how it follows the data file beside the main window.

#include "fixture.h"

#include "app/programs/calendarchoice.h"
#include "app/windows/monthcalendar.h"
#include "wording/schedule.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTextCharFormat>
#include <QTest>

using namespace Qt::StringLiterals;

// The first test checks calendarchoice on its own; the others open the month calendar from a main
// window started by Desk and drive it with keys, mouse clicks and accessibility queries.
class MonthCalendarTest : public QObject {
    Q_OBJECT

private slots:
    void whatTheCalendarButtonOpens_data();
    void whatTheCalendarButtonOpens();
    void keysMoveTheDayAndShowItsEntries();
    void followsTheDataFileBesideTheMainWindow();
    void holidaysInRedWithTheirNames();
    void screenReadersHearEachDay();
    void damagedHeaderKeepsTheLegend();
    void keyboardReachesTheDaysEntries();
    void dayCountsStandApartFromTheWeekday_data();
    void dayCountsStandApartFromTheWeekday();
};

namespace {

// August 2001 begins on a Wednesday, today.
const QByteArray Schedule = cp932(
    u"@10,2\r\n5 花火大会\r\n水 ゴミ出し\r\n7/30 -3 旅行から帰宅\r\n2001/9/3 始業式\r\n"_s);

// Holds the month calendar's parts after 暦 is clicked; any pointer stays null when the widget
// above it is missing, so tests check the pointers before using them.
struct Calendar {
    MonthCalendar *window;
    QCalendarWidget *grid;
    QAbstractItemView *cells;
    QPlainTextEdit *entries;
    QLabel *day;

    explicit Calendar(KOLVEN &main)
    {
        control<QPushButton>(main, "cmdCalender")->click();
        window = main.findChild<MonthCalendar *>();
        grid = window ? control<QCalendarWidget>(*window, "grid") : nullptr;
        // Keys and mouse clicks go to this item view inside QCalendarWidget, because it holds the
        // day cells and the weekday headings.
        cells = grid ? grid->findChild<QAbstractItemView *>() : nullptr;
        entries = window ? control<QPlainTextEdit>(*window, "dayEntries") : nullptr;
        day = window ? control<QLabel>(*window, "dayHeading") : nullptr;
    }
    // A day with entries is shown in bold, and today is shown underlined, in the grid's date text
    // formats.
    [[nodiscard]] bool marked(QDate date) const { return grid->dateTextFormat(date).fontWeight() == QFont::Bold; }
    [[nodiscard]] bool today(QDate date) const { return grid->dateTextFormat(date).fontUnderline(); }
};

// QSaveFile::commit puts a new file in place of the old one, so the watcher sees the file replaced
// rather than written in place.
void replace(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    QVERIFY(f.commit());
}

} // namespace

// The default command opens the month calendar only when not on Windows, whatever its case or
// blanks; an empty or blank command opens it on any platform; any other program, or the default
// with more words, does not.
void MonthCalendarTest::whatTheCalendarButtonOpens_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("onWindows");
    QTest::addColumn<bool>("monthCalendar");
    QTest::newRow("default, Windows only, on Linux") << "CONTROL TIMEDATE.CPL" << false << true;
    QTest::newRow("default on Windows") << "CONTROL TIMEDATE.CPL" << true << false;
    QTest::newRow("default in other case and blanks") << " control  timedate.cpl " << false << true;
    QTest::newRow("empty") << "" << true << true;
    QTest::newRow("blanks only") << "  " << false << true;
    QTest::newRow("chosen program") << "xcal -d" << false << false;
    QTest::newRow("chosen program on Windows") << "outlook.exe /select:calendar" << true << false;
    QTest::newRow("default with more words") << "CONTROL TIMEDATE.CPL,,1" << false << false;
}

void MonthCalendarTest::whatTheCalendarButtonOpens()
{
    QFETCH(QString, command);
    QFETCH(bool, onWindows);
    QFETCH(bool, monthCalendar);
    // The platform is passed as a flag, so the Windows rows also run on other systems.
    QCOMPARE(calendarchoice::opensMonthCalendar(command, onWindows), monthCalendar);
}

void MonthCalendarTest::keysMoveTheDayAndShowItsEntries()
{
    Desk desk;
    Desk::write(desk.datFile(), Schedule);
    const auto main = desk.start();
    QVERIFY(main);
    Calendar c(*main);
    QVERIFY(c.window && c.cells && c.entries);
    QVERIFY(c.window->isVisible());
    QVERIFY(c.window->isWindow());
    // No modal widget is active, so the calendar does not block the main window.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(desk.dialogs.told.isEmpty());

    QCOMPARE(c.window->windowTitle(), u"2001年8月"_s);
    QStringList headings;
    // Row 0 of the view's model holds the weekday headings, Sunday in column 0 and Saturday in
    // column 6.
    for (int column = 0; column < 7; ++column)
        headings.append(c.cells->model()->index(0, column).data().toString());
    QCOMPARE(headings.join(QString()), u"日月火水木金土"_s);
    QCOMPARE(c.cells->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QCOMPARE(c.cells->model()->index(0, 6).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));

    // Marked: the days on which entries fall, not those they are announced on.
    for (const int day : {1, 5, 8, 15, 22, 29})
        QVERIFY2(c.marked(QDate(2001, 8, day)), qPrintable(QString::number(day)));
    // With today a Wednesday, 8/1, the Wednesdays 1, 8, 15, 22 and 29 and the 5th are marked; days
    // without entries, such as 2–4, 6, 30 and 31, are not.
    for (const int day : {2, 3, 4, 6, 30, 31})
        QVERIFY2(!c.marked(QDate(2001, 8, day)), qPrintable(QString::number(day)));
    QVERIFY(c.today(QDate(2001, 8, 1)));
    QCOMPARE(c.grid->selectedDate(), QDate(2001, 8, 1));
    QCOMPARE(c.day->text(), u"8月1日(水)の予定"_s);
    QCOMPARE(c.entries->toPlainText(), u" 08/01(水)  0 ゴミ出し"_s);

    // Counts are days from today, 8/1: 9/5 is 30 + 5 = 35 days away, and 9/5 is both a Wednesday
    // and a 5th, so both entries are listed; 7/30 shows -2. Up from 9/5 goes back a week, across
    // the month, to 8/29.
    const struct {
        Qt::Key key;
        int times;
        QDate selected;
        QString title;
        QString entries;
    } steps[] = {
        {Qt::Key_Right, 1, {2001, 8, 2}, u"2001年8月"_s, u"予定はありません。"_s},
        {Qt::Key_Right, 3, {2001, 8, 5}, u"2001年8月"_s, u" 08/05(日)  4 花火大会"_s},
        {Qt::Key_Down, 1, {2001, 8, 12}, u"2001年8月"_s, u"予定はありません。"_s},
        {Qt::Key_Left, 7, {2001, 8, 5}, u"2001年8月"_s, u" 08/05(日)  4 花火大会"_s},
        {Qt::Key_PageDown, 1, {2001, 9, 5}, u"2001年9月"_s, u" 09/05(水) 35 ゴミ出し\n 09/05(水) 35 花火大会"_s},
        {Qt::Key_Up, 1, {2001, 8, 29}, u"2001年8月"_s, u" 08/29(水) 28 ゴミ出し"_s},
        {Qt::Key_PageUp, 1, {2001, 7, 29}, u"2001年7月"_s, u"予定はありません。"_s},
        {Qt::Key_Right, 1, {2001, 7, 30}, u"2001年7月"_s, u" 07/30(月) -2 旅行から帰宅"_s},
        {Qt::Key_Home, 1, {2001, 8, 1}, u"2001年8月"_s, u" 08/01(水)  0 ゴミ出し"_s},
    };
    // Each step's key is pressed the given number of times, and then the selected day, the title
    // and the entries are checked together.
    for (const auto &step : steps) {
        for (int i = 0; i < step.times; ++i)
            QTest::keyClick(c.cells, step.key);
        QCOMPARE(c.grid->selectedDate(), step.selected);
        QCOMPARE(c.window->windowTitle(), step.title);
        QCOMPARE(c.entries->toPlainText(), step.entries);
    }
    // Moving away and coming back leaves 8/1 still marked.
    QVERIFY(c.marked(QDate(2001, 8, 1)));

    // Enter and a double click show the day they are on.
    c.grid->setSelectedDate(QDate(2001, 9, 3));
    c.entries->clear();
    QTest::keyClick(c.cells, Qt::Key_Return);
    QCOMPARE(c.entries->toPlainText(), u" 09/03(月) 33 始業式"_s);
    c.entries->clear();
    const QRect cell = c.cells->visualRect(c.cells->currentIndex());
    QTest::mouseDClick(c.cells->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(c.entries->toPlainText(), u" 09/03(月) 33 始業式"_s);

    // The main window stays usable beside it.
    control<QPushButton>(*main, "cmdEDIT")->click();
    // The edit button's text changing to 保存(&S) shows that the main window took the click while
    // the calendar was open.
    QCOMPARE(control<QPushButton>(*main, "cmdEDIT")->text(), u"保存(&S)"_s);

    // Escape hides the calendar window.
    QTest::keyClick(c.cells, Qt::Key_Escape);
    QVERIFY(!c.window->isVisible());
}

void MonthCalendarTest::followsTheDataFileBesideTheMainWindow()
{
    Desk desk;
    Desk::write(desk.datFile(), Schedule);
    const auto main = desk.start();
    QVERIFY(main);
    // Changed before the main window has looked again: the calendar shows
    // the file as the main window does, then both follow the change.
    replace(desk.datFile(), cp932(u"@10,2\r\n5 花火大会\r\n"_s));
    // The calendar opens after the file is replaced but before the change has been picked up, so
    // at first it shows the same ゴミ出し entry as the main window.
    Calendar c(*main);
    QVERIFY(c.window && c.entries);
    QCOMPARE(c.entries->toPlainText(), u" 08/01(水)  0 ゴミ出し"_s);
    QVERIFY(control<QPlainTextEdit>(*main, "Text1")->toPlainText().contains(u"ゴミ出し"_s));
    QTRY_COMPARE_WITH_TIMEOUT(c.entries->toPlainText(), u"予定はありません。"_s, 2000);
    QVERIFY(!control<QPlainTextEdit>(*main, "Text1")->toPlainText().contains(u"ゴミ出し"_s));
    QVERIFY(c.marked(QDate(2001, 8, 5)));

    // Also while the main window edits the file, which waits for itself.
    control<QPushButton>(*main, "cmdEDIT")->click();
    // The file changes while the main window is in edit mode, and the calendar must still follow
    // it.
    replace(desk.datFile(), cp932(u"@10,2\r\n1 月初め\r\n"_s));
    QTRY_COMPARE_WITH_TIMEOUT(c.entries->toPlainText(), u" 08/01(水)  0 月初め"_s, 2000);
    QVERIFY(!c.marked(QDate(2001, 8, 5)));

    // A new day moves the mark of today and the counts with it.
    control<QPushButton>(*main, "cmdEDIT")->click();
    // The test calls the timer slot directly instead of waiting for it, after moving Desk's today
    // to 8/2, so the count for 8/1 becomes -1.
    desk.today = QDate(2001, 8, 2);
    main->Timer1_Timer();
    QVERIFY(c.today(QDate(2001, 8, 2)));
    QVERIFY(!c.today(QDate(2001, 8, 1)));
    QCOMPARE(c.entries->toPlainText(), u" 08/01(水) -1 月初め"_s);

    // A file that cannot be read says so in place of the entries.
    QVERIFY(QFile::remove(desk.datFile()));
    QTRY_VERIFY_WITH_TIMEOUT(c.entries->toPlainText().contains(QDir::toNativeSeparators(desk.datFile())), 2000);
    QVERIFY(!c.marked(QDate(2001, 8, 1)));
}

void MonthCalendarTest::holidaysInRedWithTheirNames()
{
    Desk desk;
    Desk::write(desk.datFile(), Schedule);
    const auto main = desk.start();
    QVERIFY(main);
    Calendar c(*main);
    QVERIFY(c.window && c.grid);
    c.grid->setSelectedDate(QDate(2002, 1, 1));
    // The day heading puts the holiday's name in front of "の予定".
    QCOMPARE(c.day->text(), u"1月1日(火) 元日の予定"_s);

    // 2002/1/2 is a Wednesday and so has an entry; 1/4 is a Friday with neither an entry nor a
    // holiday.
    const struct {
        QDate date;
        QString toolTip; // empty: an ordinary day, not red
    } days[] = {
        {{2002, 1, 1}, u"元日"_s},
        {{2002, 1, 14}, u"成人の日"_s},
        {{2002, 1, 2}, u"予定あり"_s},
        {{2002, 1, 4}, QString()},
    };
    for (const auto &day : days) {
        const QTextCharFormat format = c.grid->dateTextFormat(day.date);
        QCOMPARE(format.toolTip(), day.toolTip);
        // Red must go with a holiday name in the tooltip, never with "予定あり" or an empty tooltip.
        const bool red = format.foreground().color() == QColor(Qt::red);
        QVERIFY2(red == (day.toolTip != u"予定あり"_s && !day.toolTip.isEmpty()),
                 qPrintable(day.date.toString(Qt::ISODate)));
    }
    c.grid->setSelectedDate(QDate(2001, 8, 1));
    // Today with entries joins both notes in a single tooltip.
    QCOMPARE(c.grid->dateTextFormat(QDate(2001, 8, 1)).toolTip(), u"今日・予定あり"_s);
    QCOMPARE(c.day->text(), u"8月1日(水)の予定"_s);
}

// The calendar is a frame named by its caption, and each day cell says its
// date and what its marks show, the days of the months on either side too.
void MonthCalendarTest::screenReadersHearEachDay()
{
    Desk desk;
    Desk::write(desk.datFile(), Schedule);
    const auto main = desk.start();
    QVERIFY(main);
    Calendar c(*main);
    QVERIFY(c.window && c.cells);
    c.grid->setSelectedDate(QDate(2002, 1, 1));

    // The window's accessible name follows the month being shown, just as its title does.
    QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(c.window);
    QVERIFY(frame);
    QCOMPARE(frame->role(), QAccessible::Window);
    QCOMPARE(frame->text(QAccessible::Name), u"2002年1月"_s);

    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(c.cells);
    QVERIFY(grid);
    QStringList said;
    // After the seven headings come 42 day cells, six weeks from Sunday 2001/12/30 to 2002/2/9, so
    // the days of the neighbouring months are read out too.
    for (int i = 0; i < grid->childCount(); ++i)
        said.append(grid->child(i)->text(QAccessible::Name));
    QCOMPARE(said.mid(0, 7), (QStringList{u"日"_s, u"月"_s, u"火"_s, u"水"_s, u"木"_s, u"金"_s, u"土"_s}));
    QCOMPARE(said.mid(7, 5), (QStringList{u"2001年12月30日(日)"_s, u"2001年12月31日(月)"_s,
                                          u"2002年1月1日(火) 元日"_s, u"2002年1月2日(水) 予定あり"_s,
                                          u"2002年1月3日(木)"_s}));
    QVERIFY2(said.contains(u"2002年1月14日(月) 成人の日"_s), qPrintable(said.join(u',')));
    QCOMPARE(said.last(), u"2002年2月9日(土)"_s);

    // The day with the keyboard is the one said to have the focus.
    c.cells->setFocus();
    // The child that has the focus follows the selected date, not whichever cell the mouse was
    // last on.
    QAccessibleInterface *focused = grid->focusChild();
    QVERIFY(focused);
    QCOMPARE(focused->text(QAccessible::Name), u"2002年1月1日(火) 元日"_s);

    c.grid->setSelectedDate(QDate(2001, 8, 1));
    // Today is read out as "今日" before "予定あり".
    QCOMPARE(grid->focusChild()->text(QAccessible::Name), u"2001年8月1日(水) 今日 予定あり"_s);
}

void MonthCalendarTest::damagedHeaderKeepsTheLegend()
{
    Desk desk;
    // The header "@x" is damaged, but the Wednesday entry still applies to today, 8/1.
    Desk::write(desk.datFile(), cp932(u"@x\r\n水 ゴミ出し\r\n"_s));
    const auto main = desk.start();
    QVERIFY(main);
    Calendar c(*main);
    QVERIFY(c.window && c.entries);
    const QString legend = control<QLabel>(*c.window, "legend")->text();
    QVERIFY2(legend.contains(u"黄色の網掛け"_s) && legend.contains(u"下線"_s) && legend.contains(u"赤"_s),
             qPrintable(legend));
    // The entries start with the damaged-header warning, and the day's entry follows it.
    QVERIFY(c.entries->toPlainText().startsWith(wording::DamagedHeaderMessage.toString() + u'\n'));
    QVERIFY(c.entries->toPlainText().endsWith(u"ゴミ出し"_s));
}

// Tab and Shift+Tab go between the grid and the day's entries, leaving the
// day as it was; Enter shows the day and goes to its entries. A screen
// reader hears the box named, the day and its entries described, and can
// read its text.
void MonthCalendarTest::keyboardReachesTheDaysEntries()
{
    Desk desk;
    Desk::write(desk.datFile(), Schedule);
    const auto main = desk.start();
    QVERIFY(main);
    Calendar c(*main);
    QVERIFY(c.window && c.cells && c.entries);
    // The window is activated and the test waits for it, so that the Tab moves below change real
    // focus; the focus on the cells may arrive later, hence the retrying check.
    c.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(c.window));
    c.grid->setSelectedDate(QDate(2001, 8, 5));
    QTRY_VERIFY(c.cells->hasFocus());

    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool onEntries; // else on the grid
    } steps[] = {
        {"Tab from the grid", Qt::Key_Tab, Qt::NoModifier, true},
        {"Shift+Tab back", Qt::Key_Tab, Qt::ShiftModifier, false},
        {"Shift+Tab from the grid", Qt::Key_Backtab, Qt::ShiftModifier, true},
        {"Tab from the entries", Qt::Key_Tab, Qt::NoModifier, false},
        {"Enter on the day", Qt::Key_Return, Qt::NoModifier, true},
    };
    for (const auto &step : steps) {
        // Each key goes to whichever widget has the focus at that moment, so every step starts
        // where the previous one left off.
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        QVERIFY2(c.entries->hasFocus() == step.onEntries, step.name);
        QVERIFY2(c.cells->hasFocus() == !step.onEntries, step.name);
        // No key in the list may change the selected day, 8/5.
        QVERIFY2(c.grid->selectedDate() == QDate(2001, 8, 5), step.name);
    }

    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(c.entries);
    QVERIFY(box && box->textInterface());
    QCOMPARE(box->text(QAccessible::Name), u"選んだ日の予定"_s);
    // The description puts the day heading and the entries on separate lines.
    QCOMPARE(box->text(QAccessible::Description), u"8月5日(日)の予定\n 08/05(日)  4 花火大会"_s);
    QCOMPARE(box->textInterface()->text(0, box->textInterface()->characterCount()), u" 08/05(日)  4 花火大会"_s);
    QVERIFY(box->state().focusable);
    QVERIFY(box->state().focused);

    // Moving the day tells the box's new description.
    QTest::keyClick(c.entries, Qt::Key_Tab);
    // Tab goes back to the grid first, so that Right moves the day to 8/6, which has no entries.
    QTest::keyClick(c.cells, Qt::Key_Right);
    QCOMPARE(box->text(QAccessible::Description), u"8月6日(月)の予定\n予定はありません。"_s);

    // Esc closes the calendar from the entries too.
    QTest::keyClick(c.entries, Qt::Key_Escape);
    QVERIFY(!c.window->isVisible());
}

void MonthCalendarTest::dayCountsStandApartFromTheWeekday_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("entries");
    // The count is padded to two characters after the weekday only when it is a single digit; for
    // 12/21 it is 30+30+31+30+21 = 142, written after a single space.
    QTest::newRow("one digit, as in the view") << u"2001/8/5 x"_s << QDate(2001, 8, 5) << u" 08/05(日)  4 x"_s;
    QTest::newRow("three digits") << u"2001/12/21 x"_s << QDate(2001, 12, 21) << u" 12/21(金) 142 x"_s;
    QTest::newRow("two digits back") << u"2001/7/22 x"_s << QDate(2001, 7, 22) << u" 07/22(日) -10 x"_s;
    QTest::newRow("four digits, which the view cuts") << u"2005/1/1 x"_s << QDate(2005, 1, 1) << u" 01/01(土) 1249 x"_s;
    QTest::newRow("five digits") << u"2030/1/1 x"_s << QDate(2030, 1, 1) << u" 01/01(火) 10380 x"_s;
    QTest::newRow("four digits back") << u"1996/1/1 x"_s << QDate(1996, 1, 1) << u" 01/01(月) -2039 x"_s;
    QTest::newRow("two entries of the day")
        << u"2001/12/21 x\r\n2001/12/21 y"_s << QDate(2001, 12, 21) << u" 12/21(金) 142 x\n 12/21(金) 142 y"_s;
}

void MonthCalendarTest::dayCountsStandApartFromTheWeekday()
{
    QFETCH(QString, line);
    QFETCH(QDate, day);
    QFETCH(QString, entries);
    Desk desk;
    // Each row writes one dated line under a valid header, encoded as CP932.
    Desk::write(desk.datFile(), cp932(u"@10,2\r\n"_s + line + u"\r\n"_s));
    const auto main = desk.start();
    QVERIFY(main);
    Calendar c(*main);
    QVERIFY(c.window && c.entries);
    // Selecting the day is enough to fill the entries, with no key press needed.
    c.grid->setSelectedDate(day);
    QCOMPARE(c.entries->toPlainText(), entries);
}

QTEST_MAIN(MonthCalendarTest)
#include "monthcalendar_test.moc"
