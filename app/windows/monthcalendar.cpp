#include "app/windows/monthcalendar.h"

#include "app/windows/accessibility.h"
#include "app/windows/fonts.h"

#include "schedule/calendar.h"
#include "schedule/holidays.h"
#include "schedule/month.h"
#include "schedule/scheduletext.h"
#include "wording/schedule.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCharFormat>
#include <QToolButton>

namespace {

const QString Legend = QStringLiteral("太字と黄色の網掛け：予定のある日　下線：今日　赤：日曜と祝日　青：土曜");
const QColor HolidayColour = Qt::red;

QTextCharFormat weekdayFormat(const QColor &colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    return format;
}

QChar weekday(QDate day) { return schedule::WeekdayChars[day.dayOfWeek() % 7]; }

// 「12月20日(日)の予定」, with the day's holiday: 「1月1日(金) 元日の予定」.
QString dayHeading(QDate day)
{
    const QString holiday = schedule::holidayName(day);
    return QStringLiteral("%1月%2日(%3)%4の予定")
        .arg(day.month())
        .arg(day.day())
        .arg(weekday(day))
        .arg(holiday.isEmpty() ? QString() : u' ' + holiday);
}

} // namespace

MonthCalendar::MonthCalendar(QWidget *owner)
    : QWidget(owner, Qt::Window),
      m_previousMonth(new QToolButton(this)),
      m_monthTitle(new QLabel(this)),
      m_nextMonth(new QToolButton(this)),
      m_grid(new QCalendarWidget(this)),
      m_dayHeading(new QLabel(this)),
      m_dayEntries(new QPlainTextEdit(this)),
      m_legend(new QLabel(Legend, this))
{
    setObjectName(QStringLiteral("MonthCalendar"));
    setFont(fonts::proportional(9));
    resize(400, 520);

    const std::pair<QWidget *, const char *> names[] = {
        {m_previousMonth, "previousMonth"}, {m_monthTitle, "monthTitle"}, {m_nextMonth, "nextMonth"}, {m_grid, "grid"},
        {m_dayHeading, "dayHeading"},       {m_dayEntries, "dayEntries"}, {m_legend, "legend"}};
    for (const auto &[control, name] : names)
        control->setObjectName(QLatin1String(name));

    m_previousMonth->setArrowType(Qt::LeftArrow);
    m_nextMonth->setArrowType(Qt::RightArrow);
    m_previousMonth->setAccessibleName(QStringLiteral("前の月"));
    m_nextMonth->setAccessibleName(QStringLiteral("次の月"));
    // The keys stay with the grid.
    m_previousMonth->setFocusPolicy(Qt::NoFocus);
    m_nextMonth->setFocusPolicy(Qt::NoFocus);
    m_monthTitle->setFont(fonts::proportional(12));
    m_monthTitle->setAlignment(Qt::AlignCenter);

    // The title row stands in for the widget's own, which names the month
    // and the year apart.
    m_grid->setNavigationBarVisible(false);
    m_grid->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    m_grid->setFirstDayOfWeek(Qt::Sunday);
    m_grid->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    m_grid->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_grid->setWeekdayTextFormat(Qt::Sunday, weekdayFormat(Qt::red));
    m_grid->setWeekdayTextFormat(Qt::Saturday, weekdayFormat(Qt::blue));
    m_grid->setAccessibleName(QStringLiteral("月カレンダー"));
    auto *cells = m_grid->findChild<QAbstractItemView *>();
    accessibility::describeDayCells(cells, [this](const QModelIndex &cell) { return describeCell(cell); });
    // Tab would move the day, as the arrows do, and never leave the grid.
    cells->setTabKeyNavigation(false);
    m_legend->setWordWrap(true);

    m_dayEntries->setReadOnly(true);
    m_dayEntries->setFont(fonts::fixedPitch(9.75));
    m_dayEntries->setAccessibleName(QStringLiteral("選んだ日の予定"));
    // Tab goes between the grid and the entries, so that the keyboard, and a
    // screen reader with it, reaches what a marked day holds; a caret lets
    // the reader go through them line by line.
    m_dayEntries->setFocusPolicy(Qt::StrongFocus);
    m_dayEntries->setTabChangesFocus(true);
    m_dayEntries->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto *title = new QHBoxLayout;
    title->addWidget(m_previousMonth);
    title->addWidget(m_monthTitle, 1);
    title->addWidget(m_nextMonth);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(title);
    layout->addWidget(m_grid, 3);
    layout->addWidget(m_dayHeading);
    layout->addWidget(m_dayEntries, 2);
    layout->addWidget(m_legend);

    connect(m_previousMonth, &QToolButton::clicked, m_grid, &QCalendarWidget::showPreviousMonth);
    connect(m_nextMonth, &QToolButton::clicked, m_grid, &QCalendarWidget::showNextMonth);
    connect(m_grid, &QCalendarWidget::currentPageChanged, this, &MonthCalendar::markShownMonth);
    connect(m_grid, &QCalendarWidget::selectionChanged, this, &MonthCalendar::showSelectedDay);
    connect(m_grid, &QCalendarWidget::activated, this, &MonthCalendar::readDay);
    // The grid's own Home goes to the first of the month, and it takes the
    // key before any shortcut could.
    cells->installEventFilter(this);
}

void MonthCalendar::open(const schedule::LoadResult &loaded, QDate today, schedule::NoticeDays notice)
{
    m_today = today;
    m_notice = notice;
    take(loaded);
    {
        // Drawn once below, whether or not the page and the day change.
        const QSignalBlocker quiet(m_grid);
        m_grid->setSelectedDate(today);
    }
    markShownMonth();
    showDay(today);
    m_grid->setFocus();
}

void MonthCalendar::refresh(const schedule::LoadResult &loaded, QDate today, schedule::NoticeDays notice)
{
    const std::optional<QByteArray> shown = m_file ? std::optional(m_file->bytes) : std::nullopt;
    const QString shownError = m_error;
    const bool sameDay = today == m_today && notice == m_notice;
    m_today = today;
    m_notice = notice;
    take(loaded);
    const std::optional<QByteArray> now = m_file ? std::optional(m_file->bytes) : std::nullopt;
    if (sameDay && now == shown && m_error == shownError)
        return;
    markShownMonth();
    showDay(m_grid->selectedDate());
}

void MonthCalendar::take(const schedule::LoadResult &loaded)
{
    m_file = loaded.file;
    m_error = loaded.error ? wording::say(*loaded.error) : QString();
}

// Marks the days of the month now shown and titles the window with it.
// What the marks show is said in words too, in each day's tooltip and to
// screen readers, for eyes that miss the colour.
void MonthCalendar::markShownMonth()
{
    const QDate first(m_grid->yearShown(), m_grid->monthShown(), 1);
    const QString title = schedule::monthTitle(first);
    setWindowTitle(title);
    m_monthTitle->setText(title);

    m_marks = m_file ? std::optional(schedule::monthMarks(*m_file, m_notice, first)) : std::nullopt;
    m_grid->setDateTextFormat(QDate(), QTextCharFormat());
    // The weeks shown reach into the months on either side.
    const QDate firstShown = first.addDays(-7);
    const QDate last = first.addMonths(1).addDays(13);
    m_holidays.clear();
    for (const schedule::Holiday &holiday : schedule::holidaysBetween(firstShown, last))
        m_holidays.insert(holiday.date, holiday.name);
    for (QDate day = firstShown; day <= last; day = day.addDays(1)) {
        const QStringList said = dayFacts(day);
        if (said.isEmpty())
            continue;
        QTextCharFormat format;
        if (isMarked(day)) {
            format.setFontWeight(QFont::Bold);
            format.setBackground(QColor(255, 236, 179));
        }
        if (day == m_today)
            format.setFontUnderline(true);
        if (m_holidays.contains(day))
            format.setForeground(HolidayColour);
        format.setToolTip(said.join(u'・'));
        m_grid->setDateTextFormat(day, format);
    }
}

bool MonthCalendar::isMarked(QDate day) const
{
    return m_marks && day.year() == m_marks->first.year() && day.month() == m_marks->first.month()
           && m_marks->marked(day.day());
}

// What the marks of a day of the weeks shown stand for: 「今日」, the
// holiday's name, 「予定あり」.
QStringList MonthCalendar::dayFacts(QDate day) const
{
    QStringList facts;
    if (day == m_today)
        facts.append(QStringLiteral("今日"));
    if (const auto holiday = m_holidays.constFind(day); holiday != m_holidays.cend())
        facts.append(*holiday);
    if (isMarked(day))
        facts.append(QStringLiteral("予定あり"));
    return facts;
}

// A cell of the grid as a screen reader says it: the heading row's weekday,
// else the day's date and what its marks stand for. The grid's cells hold
// only the day's number; the first row may show the month before, the last
// two the month after.
QString MonthCalendar::describeCell(const QModelIndex &cell) const
{
    const int number = cell.data().toInt();
    if (cell.row() == 0 || number == 0)
        return cell.data().toString();
    const QDate shown(m_grid->yearShown(), m_grid->monthShown(), 1);
    QDate month = shown;
    if (cell.row() == 1 && number > 7)
        month = shown.addMonths(-1);
    else if (cell.row() >= 5 && number < 15)
        month = shown.addMonths(1);
    return describeDay(QDate(month.year(), month.month(), number));
}

QString MonthCalendar::describeDay(QDate day) const
{
    QString said = QStringLiteral("%1年%2月%3日(%4)").arg(day.year()).arg(day.month()).arg(day.day()).arg(weekday(day));
    for (const QString &fact : dayFacts(day))
        said += u' ' + fact;
    return said;
}

void MonthCalendar::showSelectedDay() { showDay(m_grid->selectedDate()); }

void MonthCalendar::readDay(QDate day)
{
    showDay(day);
    m_dayEntries->setFocus(Qt::OtherFocusReason);
}

// Esc reaches here from the grid and the entries, which leave it alone.
void MonthCalendar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        QWidget::keyPressEvent(event);
}

bool MonthCalendar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Home
        && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        m_grid->setSelectedDate(m_today);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MonthCalendar::showDay(QDate day)
{
    m_dayHeading->setText(dayHeading(day));
    showEntries(entriesText(day));
}

QString MonthCalendar::entriesText(QDate day) const
{
    if (!m_file)
        return m_error;
    const schedule::ShowResult entries = schedule::entriesOfDay(*m_file, m_today, m_notice, day);
    QString text = entries.lines.isEmpty() ? QStringLiteral("予定はありません。") : entries.lines.join(u'\n');
    // Said above the entries, as the main window says it, and not in place
    // of the legend.
    if (entries.headerDamaged)
        text = wording::DamagedHeaderMessage.toString() + u'\n' + text;
    return text;
}

// A screen reader that comes to the box says the day and its entries
// before the user moves through them.
void MonthCalendar::showEntries(const QString &text)
{
    m_dayEntries->setPlainText(text);
    m_dayEntries->setAccessibleDescription(m_dayHeading->text() + u'\n' + text);
}
