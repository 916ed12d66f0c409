#!/usr/bin/env python3
"""Holds `kolven-cli holidays` against python-holidays' calendar of Japan, day by day.

Usage: holidays_match_python.py KOLVEN_CLI

Every day from 1990-01-01 to 2030-12-31 must be a holiday in both or in
neither, under the same name. Exits with 77 (skipped) when the holidays
module is missing (Debian: python3-holidays).
"""

import datetime as dt
import re
import subprocess
import sys

try:
    import holidays
except ImportError:
    print("The holidays module is missing (Debian: python3-holidays): skipped.")
    sys.exit(77)

FIRST = dt.date(1990, 1, 1)
LAST = dt.date(2030, 12, 31)
LINE = re.compile(r"^(\d{4})-(\d\d)-(\d\d) (\S+)$")

# The years Debian 12's python-holidays 0.10.1 gets wrong are held against
# these lists instead, as the Cabinet Office published them. It predates
# the law of 2020 that moved 海の日, スポーツの日 and 山の日 for the Olympic
# Games again in 2021, and its table of 振替休日 lacks 24 February 2025,
# the first after 天皇誕生日 fell on a Sunday.
OWN_YEARS = {
    2021: {
        (1, 1): "元日",
        (1, 11): "成人の日",
        (2, 11): "建国記念の日",
        (2, 23): "天皇誕生日",
        (3, 20): "春分の日",
        (4, 29): "昭和の日",
        (5, 3): "憲法記念日",
        (5, 4): "みどりの日",
        (5, 5): "こどもの日",
        (7, 22): "海の日",
        (7, 23): "スポーツの日",
        (8, 8): "山の日",
        (8, 9): "振替休日",
        (9, 20): "敬老の日",
        (9, 23): "秋分の日",
        (11, 3): "文化の日",
        (11, 23): "勤労感謝の日",
    },
    2025: {
        (1, 1): "元日",
        (1, 13): "成人の日",
        (2, 11): "建国記念の日",
        (2, 23): "天皇誕生日",
        (2, 24): "振替休日",
        (3, 20): "春分の日",
        (4, 29): "昭和の日",
        (5, 3): "憲法記念日",
        (5, 4): "みどりの日",
        (5, 5): "こどもの日",
        (5, 6): "振替休日",
        (7, 21): "海の日",
        (8, 11): "山の日",
        (9, 15): "敬老の日",
        (9, 23): "秋分の日",
        (10, 13): "スポーツの日",
        (11, 3): "文化の日",
        (11, 23): "勤労感謝の日",
        (11, 24): "振替休日",
    },
}


# It also lacks two of the days a law made holidays once.
LACKING = {
    dt.date(1990, 11, 12): "即位礼正殿の儀",
    dt.date(1993, 6, 9): "皇太子徳仁親王の結婚の儀",
}


def calendar_name(day, name):
    """The name a Japanese calendar prints for the module's name of day."""
    # 0.10.1 keeps the old name after 体育の日 became スポーツの日 in 2020.
    if name == "体育の日" and day.year >= 2020:
        return "スポーツの日"
    # The law's wording; calendars print the ceremony's name, as for 1990.
    if name == "即位礼正殿の儀が行われる日":
        return "即位礼正殿の儀"
    return name


def module_holidays(years):
    """{date: name} from the module, in Japanese when it can say so; None
    for the names when it gives them in another language only."""
    try:
        calendar = holidays.Japan(years=years, language="ja")
    except TypeError:
        calendar = holidays.Japan(years=years)
    days = dict(calendar.items())
    japanese = any(re.search(r"[\u3040-\u30ff\u4e00-\u9fff]", name) for name in days.values())
    return days, japanese


def expected_holidays():
    days, japanese = module_holidays(range(FIRST.year, LAST.year + 1))
    expected = {}
    for day, name in days.items():
        if day.year not in OWN_YEARS:
            expected[day] = calendar_name(day, name) if japanese else None
    for day, name in LACKING.items():
        expected.setdefault(day, name if japanese else None)
    for year, own in OWN_YEARS.items():
        for (month, day), name in own.items():
            expected[dt.date(year, month, day)] = name if japanese else None
    return expected, japanese


def listed(cli):
    result = subprocess.run([cli, "holidays", "--from", FIRST.isoformat(), "--to", LAST.isoformat()],
                            capture_output=True, check=False)
    if result.returncode != 0 or result.stderr:
        sys.exit(f"kolven-cli holidays exited with {result.returncode}: {result.stderr.decode()}")
    text = result.stdout.decode("utf-8")
    if not text.endswith("\n"):
        sys.exit("kolven-cli holidays: the output does not end with a line break")
    days = {}
    previous = None
    for line in text.splitlines():
        match = LINE.match(line)
        if not match:
            sys.exit(f"kolven-cli holidays: not a 'YYYY-MM-DD name' line: {line!r}")
        day = dt.date(int(match[1]), int(match[2]), int(match[3]))
        if previous is not None and day <= previous:
            sys.exit(f"kolven-cli holidays: {day} follows {previous}, out of date order")
        previous = day
        days[day] = match[4]
    return days


def main():
    expected, japanese = expected_holidays()
    got = listed(sys.argv[1])
    wrong = []
    day = FIRST
    while day <= LAST:
        # "" on an ordinary day; None for a holiday whose name is not compared.
        want = expected.get(day, "")
        have = got.get(day, "")
        if have == "" if want is None else have != want:
            shown = "a holiday" if want is None else want or "none"
            wrong.append(f"{day}: kolven-cli says {have or 'none'}, expected {shown}")
        day += dt.timedelta(days=1)
    for line in wrong:
        print(line)
    compared = "dates and names" if japanese else "dates only: the module gives no Japanese names"
    print(f"{len(got)} holidays from {FIRST} to {LAST}, {compared}; {len(wrong)} days differ")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
