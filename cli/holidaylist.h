#pragma once

#include <QDate>
#include <QStringList>

namespace cli {

// One line per holiday from `from` to `to` inclusive, in date order, as
// "2026-01-01 元日" for scripts; empty when there is none.
[[nodiscard]] QStringList holidayList(QDate from, QDate to);

// One line per holiday of the month that starts on first, as the month
// command prints them under its grid: "1日（木） 元日"; empty when none.
[[nodiscard]] QStringList monthHolidays(QDate first);

} // namespace cli
