#pragma once

#include "schedule/datafile.h"
#include "schedule/grammar.h"

#include <QByteArray>
#include <QDate>
#include <QWidget>

#include <optional>

class QCalendarWidget;
class QLabel;
class QPlainTextEdit;
class QToolButton;

// Kolven's own month calendar, a window beside the main one: a month from
// Sunday with the days on which entries fall marked and today underlined,
// and under it the entries of the selected day as the view words them.
// Arrows move the day, PageUp and PageDown the month, Home goes to today,
// Enter or a double click shows the day, Esc closes the window.
class MonthCalendar : public QWidget {
    Q_OBJECT

public:
    explicit MonthCalendar(QWidget *owner);

    // Shows the data file at datFile with today selected; notice is what is
    // in force before the file's header is read.
    void open(const QString &datFile, QDate today, schedule::NoticeDays notice);

    // Reads the data file again and keeps the selected day; nothing is
    // redrawn when the file, today and notice are as last shown.
    void refresh(QDate today, schedule::NoticeDays notice);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void markShownMonth();
    void showSelectedDay();

    void readFile();
    void showDay(QDate day);

    QString m_datFile;
    std::optional<schedule::DataFile> m_file;
    QString m_error; // why the file could not be read; empty when it was
    QDate m_today;
    schedule::NoticeDays m_notice;

    QToolButton *m_previousMonth;
    QLabel *m_monthTitle;
    QToolButton *m_nextMonth;
    QCalendarWidget *m_grid;
    QLabel *m_dayHeading;
    QPlainTextEdit *m_dayEntries;
    QLabel *m_legend;
};
