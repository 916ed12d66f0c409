#pragma once

#include "schedule/datafile.h"
#include "schedule/grammar.h"
#include "schedule/month.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QStringList>
#include <QWidget>

#include <optional>

class QCalendarWidget;
class QLabel;
class QModelIndex;
class QPlainTextEdit;
class QToolButton;

// Kolven's own month calendar, a window beside the main one: a month from
// Sunday with the days on which entries fall marked, today underlined and
// Japan's holidays in red, named in the selected day's heading,
// and under it the entries of the selected day as the view words them.
// Arrows move the day, PageUp and PageDown the month, Home goes to today,
// Enter or a double click shows the day and goes to its entries, Tab and
// Shift+Tab go between the grid and the entries, Esc closes the window.
class MonthCalendar : public QWidget {
    Q_OBJECT

public:
    explicit MonthCalendar(QWidget *owner);

    // Shows the data file as the main window loaded it (or why it could not
    // be read), with today selected; notice is what is in force before the
    // file's header is read. The calendar never reads the file itself, so
    // that it always shows what the main window does.
    void open(const schedule::LoadResult &loaded, QDate today, schedule::NoticeDays notice);

    // Shows the file as the main window loaded it again and keeps the
    // selected day; nothing is redrawn when the file, today and notice are
    // as last shown.
    void refresh(const schedule::LoadResult &loaded, QDate today, schedule::NoticeDays notice);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void markShownMonth();
    [[nodiscard]] bool isMarked(QDate day) const;
    [[nodiscard]] QStringList dayFacts(QDate day) const;
    [[nodiscard]] QString describeDay(QDate day) const;
    [[nodiscard]] QString describeCell(const QModelIndex &cell) const;
    void showSelectedDay();
    // Enter or a double click on day: its entries, with the keyboard.
    void readDay(QDate day);

    void take(const schedule::LoadResult &loaded);
    void showDay(QDate day);
    [[nodiscard]] QString entriesText(QDate day) const;
    void showEntries(const QString &text);

    std::optional<schedule::DataFile> m_file;
    QString m_error; // why the file could not be read; empty when it was
    QDate m_today;
    schedule::NoticeDays m_notice;
    std::optional<schedule::MonthMarks> m_marks; // the month shown; none without a file
    QHash<QDate, QString> m_holidays;            // the holidays of the weeks shown

    QToolButton *m_previousMonth;
    QLabel *m_monthTitle;
    QToolButton *m_nextMonth;
    QCalendarWidget *m_grid;
    QLabel *m_dayHeading;
    QPlainTextEdit *m_dayEntries;
    QLabel *m_legend;
};
