/*
 * Shows a window with a month grid and the chosen day's schedule from the data file. open stores
 * the file path, today and the notice days, reads the file, selects today and draws the page and
 * the day; refresh reads again and redraws only when something shown would change. A page change
 * marks the days that have entries and underlines today. A selection change fills the day's text
 * from schedule::viewOfOwnDays, or with the read error when the file failed to load. m_file and
 * m_error hold the last read for every drawing method.
 */
#include "monthcalendar.h"

#include "fonts.h"

#include "schedule/calendar.h"
#include "schedule/month.h"
#include "schedule/scheduletext.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QKeyEvent>
#include <QTextCharFormat>
#include <QToolButton>

namespace {

const QString Legend = QStringLiteral("太字：予定のある日　下線：今日");

QTextCharFormat weekdayFormat(const QColor &colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    return format;
}

// 「12月20日(日)の予定」
QString dayHeading(QDate day)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so % 7 gives Sunday index 0 and Saturday
    // index 6.
    return QStringLiteral("%1月%2日(%3)の予定")
        .arg(day.month())
        .arg(day.day())
        .arg(schedule::WeekdayChars[day.dayOfWeek() % 7]);
}

} // namespace

MonthCalendar::MonthCalendar(QWidget *owner)
    : QWidget(owner, Qt::Window),
      cmdPREV(new QToolButton(this)),
      lblMONTH(new QLabel(this)),
      cmdNEXT(new QToolButton(this)),
      calMONTH(new QCalendarWidget(this)),
      lblDAY(new QLabel(this)),
      txtDAY(new QPlainTextEdit(this)),
      lblNOTE(new QLabel(Legend, this))
{
    setObjectName(QStringLiteral("MonthCalendar"));
    setFont(fonts::proportional(9));
    resize(400, 520);

    const std::pair<QWidget *, const char *> names[] = {
        {cmdPREV, "cmdPREV"}, {lblMONTH, "lblMONTH"}, {cmdNEXT, "cmdNEXT"}, {calMONTH, "calMONTH"},
        {lblDAY, "lblDAY"},   {txtDAY, "txtDAY"},     {lblNOTE, "lblNOTE"}};
    for (const auto &[control, name] : names)
        control->setObjectName(QLatin1String(name));

    cmdPREV->setArrowType(Qt::LeftArrow);
    cmdNEXT->setArrowType(Qt::RightArrow);
    cmdPREV->setAccessibleName(QStringLiteral("前の月"));
    cmdNEXT->setAccessibleName(QStringLiteral("次の月"));
    // The keys stay with the grid.
    cmdPREV->setFocusPolicy(Qt::NoFocus);
    cmdNEXT->setFocusPolicy(Qt::NoFocus);
    lblMONTH->setFont(fonts::proportional(12));
    lblMONTH->setAlignment(Qt::AlignCenter);

    // The title row stands in for the widget's own, which names the month
    // and the year apart.
    calMONTH->setNavigationBarVisible(false);
    calMONTH->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    calMONTH->setFirstDayOfWeek(Qt::Sunday);
    calMONTH->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    calMONTH->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calMONTH->setWeekdayTextFormat(Qt::Sunday, weekdayFormat(Qt::red));
    calMONTH->setWeekdayTextFormat(Qt::Saturday, weekdayFormat(Qt::blue));
    calMONTH->setAccessibleName(QStringLiteral("月カレンダー"));

    txtDAY->setReadOnly(true);
    txtDAY->setFont(fonts::fixedPitch(9.75));
    txtDAY->setAccessibleName(QStringLiteral("選んだ日の予定"));
    txtDAY->setFocusPolicy(Qt::ClickFocus);

    auto *title = new QHBoxLayout;
    title->addWidget(cmdPREV);
    title->addWidget(lblMONTH, 1);
    title->addWidget(cmdNEXT);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(title);
    layout->addWidget(calMONTH, 3);
    layout->addWidget(lblDAY);
    layout->addWidget(txtDAY, 2);
    layout->addWidget(lblNOTE);

    connect(cmdPREV, &QToolButton::clicked, calMONTH, &QCalendarWidget::showPreviousMonth);
    connect(cmdNEXT, &QToolButton::clicked, calMONTH, &QCalendarWidget::showNextMonth);
    connect(calMONTH, &QCalendarWidget::currentPageChanged, this, &MonthCalendar::calMONTH_PageChanged);
    connect(calMONTH, &QCalendarWidget::selectionChanged, this, &MonthCalendar::calMONTH_SelectionChanged);
    // Enter or a double-click on a day shows that day again, even when it is already selected.
    connect(calMONTH, &QCalendarWidget::activated, this, &MonthCalendar::showDay);
    // The grid's own Home goes to the first of the month, and it takes the
    // key before any shortcut could.
    calMONTH->findChild<QAbstractItemView *>()->installEventFilter(this);
}

void MonthCalendar::open(const QString &datFile, QDate today, schedule::NoticeDays notice)
{
    m_datFile = datFile;
    m_today = today;
    m_notice = notice;
    // The drawing below reads m_file and m_error, so they must be set for this file first.
    readFile();
    {
        // Drawn once below, whether or not the page and the day change.
        const QSignalBlocker quiet(calMONTH);
        // With the grid's signals blocked, neither currentPageChanged nor selectionChanged fires.
        // The page and the day are then drawn once each by the two calls that follow, even when
        // today was already selected and no signal would have come.
        calMONTH->setSelectedDate(today);
    }
    calMONTH_PageChanged();
    showDay(today);
    // The grid gets the keys at once, so the arrows and Home work without a click.
    calMONTH->setFocus();
}

void MonthCalendar::refresh(QDate today, schedule::NoticeDays notice)
{
    // The bytes and the error shown so far are kept, so that after reading again the method can
    // tell whether anything visible changed. A failed read counts as nullopt.
    const std::optional<QByteArray> shown = m_file ? std::optional(m_file->bytes) : std::nullopt;
    const QString shownError = m_error;
    const bool sameDay = today == m_today && notice == m_notice;
    m_today = today;
    m_notice = notice;
    readFile();
    const std::optional<QByteArray> now = m_file ? std::optional(m_file->bytes) : std::nullopt;
    // Nothing is redrawn when the day, the notice days, the file's bytes and the error are all as
    // before.
    if (sameDay && now == shown && m_error == shownError)
        return;
    calMONTH_PageChanged();
    // The user's selected day stays; only the marks and its entries are drawn again.
    showDay(calMONTH->selectedDate());
}

void MonthCalendar::readFile()
{
    schedule::LoadResult loaded = schedule::readDataFile(m_datFile);
    m_file = std::move(loaded.file);
    // When the read fails, m_file is empty and m_error holds the text shown in place of entries.
    m_error = loaded.error;
}

// Marks the days of the month now shown and titles the window with it.
void MonthCalendar::calMONTH_PageChanged()
{
    const QDate first(calMONTH->yearShown(), calMONTH->monthShown(), 1);
    const QString title = schedule::monthTitle(first);
    setWindowTitle(title);
    lblMONTH->setText(title);

    // A null date clears every date's format, so that marks from the previous page or an older
    // read don't linger.
    calMONTH->setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat marked;
    marked.setFontWeight(QFont::Bold);
    marked.setBackground(QColor(255, 236, 179));
    // Said in words too, for screen readers and for eyes that miss the colour.
    marked.setToolTip(QStringLiteral("予定あり"));
    if (m_file) {
        const schedule::MonthMarks marks = schedule::monthMarks(*m_file, m_notice, first);
        // The days are counted from the first; for example, day 20 is first.addDays(19).
        for (int day = 1; day <= first.daysInMonth(); ++day) {
            if (marks.marked(day))
                calMONTH->setDateTextFormat(first.addDays(day - 1), marked);
        }
    }
    // Today's format is read back so that the underline goes on top of any mark. On a marked today
    // the tooltips join as 「今日・予定あり」.
    QTextCharFormat today = calMONTH->dateTextFormat(m_today);
    today.setFontUnderline(true);
    today.setToolTip(today.toolTip().isEmpty() ? QStringLiteral("今日") : QStringLiteral("今日・") + today.toolTip());
    calMONTH->setDateTextFormat(m_today, today);
}

void MonthCalendar::calMONTH_SelectionChanged()
{
    showDay(calMONTH->selectedDate());
}

// Esc reaches here from the grid and the entries, which leave it alone.
void MonthCalendar::keyPressEvent(QKeyEvent *event)
{
    // Esc with no modifier closes the window. Any other key, or Esc with a modifier, goes on to
    // QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        QWidget::keyPressEvent(event);
}

bool MonthCalendar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Home
        && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        // Home selects today instead of the month's first day, and returning true keeps it from
        // the grid. Selecting today emits selectionChanged, which shows its entries, and emits
        // currentPageChanged as well when today lies on another month.
        calMONTH->setSelectedDate(m_today);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MonthCalendar::showDay(QDate day)
{
    lblDAY->setText(dayHeading(day));
    // Without a file, the read error takes the place of the entries and the legend is restored.
    if (!m_file) {
        txtDAY->setPlainText(m_error);
        lblNOTE->setText(Legend);
        return;
    }
    // The range asked for runs from day to day, so only the selected day's entries come back.
    const schedule::ShowResult entries = schedule::viewOfOwnDays(*m_file, m_today, m_notice, day, day);
    txtDAY->setPlainText(entries.lines.isEmpty() ? QStringLiteral("予定はありません。") : entries.lines.join(u'\n'));
    // While the file's header is damaged, the legend gives way to the warning.
    lblNOTE->setText(entries.headerDamaged ? schedule::DamagedHeaderMessage.toString() : Legend);
}
