#pragma once

#include "datafile.h"
#include "grammar.h"

#include <QDate>
#include <QString>

namespace schedule {

enum class ShowMode { View = 0, Edit = 1 };

inline constexpr QStringView DamagedHeaderMessage = u"告知日数設定が破損しています。修正してください。";

struct ShowResult {
    QString text;               // the window's text, lines joined by CR LF
    QStringList items;          // the sorted list's items, in list order
    NoticeDays notice;          // in force after the header was read
    bool headerDamaged = false; // view mode only: the window must say so
};

// The view text for today (ShowMode::View) or the edit text (ShowMode::Edit)
// of a data file. notice is what is in force before the header is read.
// In edit mode line 1 always comes first and whole.
[[nodiscard]] ShowResult DataShow(const DataFile &file, ShowMode mode, QDate today, NoticeDays notice);

// The view item's day count: D - T right-aligned in three characters and a
// space, keeping the last four characters (4 -> "  4 ", 1234 -> "234 ").
[[nodiscard]] QString dayCount(qint64 days);

} // namespace schedule
