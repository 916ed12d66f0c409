#pragma once

#include "schedule/month.h"

#include <QStringList>

namespace cli {

// The month as a terminal grid: its title, the weekday headings 日 to 土
// and one line per week from Sunday, a day with entries followed by "*".
// A day takes four columns, as a heading does: its full-width weekday
// takes two. Lines carry no trailing blanks.
[[nodiscard]] QStringList monthGrid(const schedule::MonthMarks &marks);

} // namespace cli
