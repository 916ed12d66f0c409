#pragma once

#include "commands.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace cli {

// What one desktop notification says about the days ahead.
struct Reminder {
    QString summary;   // 「今日の予定（N 件）」, N the number of lines
    QStringList lines; // view lines without their leading space
    friend bool operator==(const Reminder &, const Reminder &) = default;
};

// The view's items dated today, then those dated tomorrow, as the view
// writes them; nullopt when no item falls on either day. viewItems are
// items of a view for today in list order, as viewOfDays gives them.
[[nodiscard]] std::optional<Reminder> reminderFor(const QStringList &viewItems, QDate today);

// The notification body: the lines joined by LF. A service that reads
// markup would take "<" and "&" in an entry's text as tags, so they are
// escaped for it.
[[nodiscard]] QString notificationBody(const QStringList &lines, bool serviceReadsMarkup);

// kolven-cli notify: sends the reminder for the data file on the session
// bus. Status 0 when sent or when nothing is due, 1 when the file cannot be
// read or no notification service answers.
[[nodiscard]] Outcome notify(const QString &datFile, QDate today);

} // namespace cli
