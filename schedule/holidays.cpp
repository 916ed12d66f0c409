#include "schedule/holidays.h"

#include <QStringView>

#include <algorithm>

namespace schedule {

namespace {

// How a rule finds its day in a year.
enum class On {
    Day,           // day n of the month
    Monday,        // the nth Monday of the month (ハッピーマンデー)
    SpringEquinox, // 春分日, in March
    AutumnEquinox, // 秋分日, in September
};

// A 国民の祝日 as the law had it from firstYear to lastYear, both included.
struct Rule {
    QStringView name;
    int firstYear;
    int lastYear;
    int month;
    On on;
    int n = 0;
};

// A rule still in force runs to the last known year.
constexpr int InForce = LastHolidayYear;

// 国民の祝日に関する法律 of 20 July 1948 and its amendments. It came into force
// on 20 July 1948, so that year has only the days after it: the rules that
// start in 1948 are exactly those. The 2020 and 2021 moves for the Olympic
// Games are rules of a single year.
constexpr Rule Rules[] = {
    {u"元日", 1949, InForce, 1, On::Day, 1},
    {u"成人の日", 1949, 1999, 1, On::Day, 15},
    {u"成人の日", 2000, InForce, 1, On::Monday, 2},
    {u"建国記念の日", 1967, InForce, 2, On::Day, 11},
    {u"天皇誕生日", 2020, InForce, 2, On::Day, 23},
    {u"春分の日", 1949, InForce, 3, On::SpringEquinox},
    {u"天皇誕生日", 1949, 1988, 4, On::Day, 29},
    {u"みどりの日", 1989, 2006, 4, On::Day, 29},
    {u"昭和の日", 2007, InForce, 4, On::Day, 29},
    {u"憲法記念日", 1949, InForce, 5, On::Day, 3},
    {u"みどりの日", 2007, InForce, 5, On::Day, 4},
    {u"こどもの日", 1949, InForce, 5, On::Day, 5},
    {u"海の日", 1996, 2002, 7, On::Day, 20},
    {u"海の日", 2003, 2019, 7, On::Monday, 3},
    {u"海の日", 2020, 2020, 7, On::Day, 23},
    {u"海の日", 2021, 2021, 7, On::Day, 22},
    {u"海の日", 2022, InForce, 7, On::Monday, 3},
    {u"スポーツの日", 2020, 2020, 7, On::Day, 24},
    {u"スポーツの日", 2021, 2021, 7, On::Day, 23},
    {u"山の日", 2016, 2019, 8, On::Day, 11},
    {u"山の日", 2020, 2020, 8, On::Day, 10},
    {u"山の日", 2021, 2021, 8, On::Day, 8},
    {u"山の日", 2022, InForce, 8, On::Day, 11},
    {u"敬老の日", 1966, 2002, 9, On::Day, 15},
    {u"敬老の日", 2003, InForce, 9, On::Monday, 3},
    {u"秋分の日", 1948, InForce, 9, On::AutumnEquinox},
    {u"体育の日", 1966, 1999, 10, On::Day, 10},
    {u"体育の日", 2000, 2019, 10, On::Monday, 2},
    {u"スポーツの日", 2022, InForce, 10, On::Monday, 2},
    {u"文化の日", 1948, InForce, 11, On::Day, 3},
    {u"勤労感謝の日", 1948, InForce, 11, On::Day, 23},
    {u"天皇誕生日", 1989, 2018, 12, On::Day, 23},
};

// The days a law of their own made holidays. They count as 国民の祝日 for
// the days beside them, as the 2019 law says: 30 April and 2 May 2019 are
// 国民の休日 for lying between two of them.
struct OneOff {
    int year;
    int month;
    int day;
    QStringView name;
};

constexpr OneOff OneOffs[] = {
    {1959, 4, 10, u"皇太子明仁親王の結婚の儀"}, {1989, 2, 24, u"昭和天皇の大喪の礼"}, {1990, 11, 12, u"即位礼正殿の儀"},
    {1993, 6, 9, u"皇太子徳仁親王の結婚の儀"},  {2019, 5, 1, u"天皇の即位の日"},      {2019, 10, 22, u"即位礼正殿の儀"},
};

constexpr QStringView Substitute = u"振替休日";
constexpr QStringView Between = u"国民の休日";

// From 12 April 1973 a 国民の祝日 on a Sunday makes the next day a holiday;
// from 2007 the next day that is no 国民の祝日.
const QDate SubstitutesFrom(1973, 4, 12);
constexpr int SubstitutesSkipHolidaysFrom = 2007;
// From 27 December 1985 a day between two 国民の祝日 is a holiday; until
// 2006 not when it is a Sunday.
const QDate BetweenFrom(1985, 12, 27);
constexpr int BetweenOnSundaysFrom = 2007;

QString named(QStringView name) { return QString::fromRawData(name.data(), name.size()); }

// The day of March (spring) or September of the equinox, by the formula
// that holds from 1900 to 2099 with a constant for each of its two ranges.
// The leap-year term divides towards zero, as the formula is written.
int equinoxDay(int year, double before1980, double from1980)
{
    const double drift = 0.242194 * (year - 1980);
    if (year < 1980)
        return static_cast<int>(before1980 + drift - (year - 1983) / 4);
    return static_cast<int>(from1980 + drift - (year - 1980) / 4);
}

QDate nthMonday(int year, int month, int n)
{
    const QDate first(year, month, 1);
    // QDate numbers Monday 1 to Sunday 7.
    const int toMonday = (8 - first.dayOfWeek()) % 7;
    return first.addDays(toMonday + 7 * (n - 1));
}

QDate dayOf(const Rule &rule, int year)
{
    switch (rule.on) {
    case On::Day:
        return {year, rule.month, rule.n};
    case On::Monday:
        return nthMonday(year, rule.month, rule.n);
    case On::SpringEquinox:
        return {year, rule.month, equinoxDay(year, 20.8357, 20.8431)};
    case On::AutumnEquinox:
        return {year, rule.month, equinoxDay(year, 23.2588, 23.2488)};
    }
    return {};
}

bool byDate(const Holiday &a, const Holiday &b) { return a.date < b.date; }

// Every holiday of a year, in date order; none outside the known years.
QList<Holiday> holidaysOf(int year)
{
    if (year < FirstHolidayYear || year > LastHolidayYear)
        return {};
    QList<Holiday> national;
    national.reserve(std::size(Rules) + 2);
    for (const Rule &rule : Rules) {
        if (year >= rule.firstYear && year <= rule.lastYear)
            national.append({dayOf(rule, year), named(rule.name)});
    }
    for (const OneOff &day : OneOffs) {
        if (day.year == year)
            national.append({QDate(day.year, day.month, day.day), named(day.name)});
    }
    std::sort(national.begin(), national.end(), byDate);
    const auto isNational = [&national](QDate day) {
        return std::binary_search(national.cbegin(), national.cend(), Holiday{day, {}}, byDate);
    };

    // No 国民の祝日 falls after 23 December, so a year's substitutes and days
    // between stay within it.
    QList<Holiday> days = national;
    for (const Holiday &holiday : national) {
        if (holiday.date.dayOfWeek() != Qt::Sunday || holiday.date < SubstitutesFrom)
            continue;
        QDate next = holiday.date.addDays(1);
        if (year >= SubstitutesSkipHolidaysFrom) {
            while (isNational(next))
                next = next.addDays(1);
        } else if (isNational(next)) {
            continue;
        }
        days.append({next, named(Substitute)});
    }
    const auto isHoliday = [&days](QDate day) {
        return std::any_of(days.cbegin(), days.cend(), [day](const Holiday &h) { return h.date == day; });
    };
    for (const Holiday &holiday : national) {
        const QDate day = holiday.date.addDays(1);
        if (day >= BetweenFrom && isNational(day.addDays(1)) && !isHoliday(day)
            && (year >= BetweenOnSundaysFrom || day.dayOfWeek() != Qt::Sunday))
            days.append({day, named(Between)});
    }
    std::sort(days.begin(), days.end(), byDate);
    return days;
}

} // namespace

QList<Holiday> holidaysBetween(QDate from, QDate to)
{
    QList<Holiday> found;
    if (!from.isValid() || !to.isValid() || from > to)
        return found;
    const int last = std::min(to.year(), LastHolidayYear);
    for (int year = std::max(from.year(), FirstHolidayYear); year <= last; ++year) {
        for (const Holiday &holiday : holidaysOf(year)) {
            if (holiday.date >= from && holiday.date <= to)
                found.append(holiday);
        }
    }
    return found;
}

QString holidayName(QDate day)
{
    if (!day.isValid())
        return {};
    for (const Holiday &holiday : holidaysOf(day.year())) {
        if (holiday.date == day)
            return holiday.name;
    }
    return {};
}

} // namespace schedule
