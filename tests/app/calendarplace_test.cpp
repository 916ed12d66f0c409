// Where the month calendar opens: the rule that puts a window beside its
// owner, clear of its buttons, and the calendar keeping the place the user
// leaves it at.

#include "fixture.h"

#include "app/placement/beside.h"
#include "app/windows/monthcalendar.h"

#include <QPushButton>
#include <QScreen>
#include <QTest>

class CalendarPlaceTest : public QObject {
    Q_OBJECT

private slots:
    void rule_data();
    void rule();
    void opensBesideThenWhereItWasLeft();
};

namespace {

// A 1024 x 768 screen; the calendar's frame at its default size on it.
const QRect Screen(0, 0, 1024, 768);
const QSize Calendar(404, 545);
const QSize Smallest(260, 300);

// The four buttons of a window whose frame is owner: a strip at its bottom right.
QRect buttonsOf(const QRect &owner)
{
    return {owner.x() + owner.width() - 230, owner.y() + owner.height() - 60, 216, 25};
}

} // namespace

void CalendarPlaceTest::rule_data()
{
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QRect>("buttons");
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("expected");

    const auto row = [](const char *name, const QRect &owner, const QRect &expected, const QSize &wanted = Calendar,
                        const QRect &area = Screen) {
        QTest::newRow(name) << owner << buttonsOf(owner) << wanted << area << expected;
    };
    row("room on the right: tops in line", {100, 100, 497, 231}, {597, 100, 404, 545});
    row("room on the right, low window: as low as the screen lets it", {100, 400, 497, 231}, {597, 223, 404, 545});
    row("window at the right edge: on the left", {527, 100, 497, 231}, {123, 100, 404, 545});
    row("on the left below a panel: not above the work area", {527, 0, 497, 231}, {123, 30, 404, 545}, Calendar,
        {0, 30, 1024, 738});
    row("wide window at the top: below, left edges in line", {0, 0, 1024, 200}, {0, 200, 404, 545});
    row("wide window at the bottom: above", {0, 568, 1024, 200}, {0, 23, 404, 545});
    row("window partly off the right edge: on the left", {800, 100, 497, 231}, {396, 100, 404, 545});
    row("window partly above the screen: below it", {300, -100, 497, 231}, {300, 131, 404, 545});
    // Left of the buttons at the screen's edge, 141 pixels over the window;
    // on its right it would cover the buttons.
    row("default window centred, no side has room: least cover, clear of the buttons", {263, 268, 497, 231},
        {0, 223, 404, 545});
    // Three corners cover 342 x 461 pixels; the bottom right one the buttons.
    row("large window: the corner nearest its right side of those that cover least", {62, 84, 900, 600},
        {620, 0, 404, 545});
    row("taller than the screen: as tall as the screen, beside the window", {100, 100, 497, 231}, {597, 0, 404, 768},
        {404, 900});
    row("larger than the screen: shrunk into the largest room beside the buttons, above them", {263, 268, 497, 231},
        {0, 0, 1024, 439}, {1200, 900});
    row("larger than the screen, buttons near the top: the room above is lower than its smallest", {263, 0, 497, 231},
        {0, 196, 1024, 572}, {1200, 900});
    row("a screen with no room for its smallest size beside the buttons: its top left corner", {0, 0, 400, 300},
        {0, 0, 400, 300}, Calendar, {0, 0, 400, 300});
}

void CalendarPlaceTest::rule()
{
    QFETCH(QRect, owner);
    QFETCH(QRect, buttons);
    QFETCH(QSize, wanted);
    QFETCH(QRect, area);
    QFETCH(QRect, expected);
    const QRect placed = beside::place({owner, buttons, wanted, Smallest, area});
    QCOMPARE(placed, expected);
}

// The offscreen screen draws no frames but tells Qt's, as a window manager would.
void CalendarPlaceTest::opensBesideThenWhereItWasLeft()
{
    Desk desk;
    const auto main = desk.start();
    QVERIFY(main);
    auto *calendarButton = control<QPushButton>(*main, "cmdCalender");
    const QRect area = main->screen()->availableGeometry();
    main->setGeometry(area.x() + 10, area.y() + 10, 300, 231);

    calendarButton->click();
    auto *calendar = main->findChild<MonthCalendar *>();
    QVERIFY(calendar && calendar->isVisible());
    const QRect mainFrame = main->frameGeometry();
    QCOMPARE(calendar->frameGeometry().topLeft(), QPoint(mainFrame.x() + mainFrame.width(), mainFrame.y()));
    QVERIFY(area.contains(calendar->frameGeometry()));

    // Moved by the user, closed and opened again: where it was left, though
    // the rule would now put it elsewhere.
    const QPoint moved(area.x() + 400, area.y() + 50);
    calendar->move(moved);
    QTest::keyClick(calendar, Qt::Key_Escape);
    QVERIFY(!calendar->isVisible());
    main->move(area.x() + 200, area.y() + 100);
    calendarButton->click();
    QVERIFY(calendar->isVisible());
    QCOMPARE(calendar->pos(), moved);

    // 暦 while it is open leaves it where it is.
    calendar->move(moved + QPoint(20, 20));
    calendarButton->click();
    QCOMPARE(calendar->pos(), moved + QPoint(20, 20));
}

QTEST_MAIN(CalendarPlaceTest)
#include "calendarplace_test.moc"
