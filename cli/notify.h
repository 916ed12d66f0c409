#pragma once

#include "commands.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace cli {

// What one desktop notification says about the days ahead.
struct Reminder {
    QString summary;   // 「今日 N 件・明日 M 件」, or the one day that has entries
    QStringList lines; // the body: 今日 and 明日, each followed by its entries'
                       // texts; at most MaxReminderEntries entries, then 「ほか N 件」
    friend bool operator==(const Reminder &, const Reminder &) = default;
};

inline constexpr qsizetype MaxReminderEntries = 10;

// The texts of the view's items dated today, then of those dated tomorrow,
// in view order and without control characters; nullopt when no item falls
// on either day. viewItems are items of a view for today in list order, as
// viewOfDays gives them.
[[nodiscard]] std::optional<Reminder> reminderFor(const QStringList &viewItems, QDate today);

// The reminder with note, which tells of something the user must see to,
// as its last line; a reminder of the note alone when nothing is due.
// reminder as it is when note is empty.
[[nodiscard]] std::optional<Reminder> withNote(std::optional<Reminder> reminder, const QString &note);

// The notification body: the lines joined by LF. A service that reads
// markup would take "<" and "&" in an entry's text as tags, so they are
// escaped for it.
[[nodiscard]] QString notificationBody(const QStringList &lines, bool serviceReadsMarkup);

// kolven-cli notify: sends the reminder for the data file on the session
// bus, naming the program (its desktop entry and icon), with the note on the
// sync tools' conflict copies beside the data file. Status 0 when sent,
// when nothing is due and when there is no data file yet (an empty
// schedule); 1 when the file cannot be read or no notification service
// answers.
[[nodiscard]] Outcome notify(const QString &datFile, QDate today);

} // namespace cli
