#!/usr/bin/env python3
"""Reads `kolven-cli ics` with a real iCalendar reader and holds it against the view.

Usage: ics_matches_show.py KOLVEN_CLI FOLDER TODAY

The calendar is exported for TODAY with the default range, one year back to
two years ahead. For every day D of that range, `kolven-cli show --date D`
lists the dated items of the window. An entry whose before- and after-days are
not negative is listed on each of its own dates, so the dates of the items with
an entry's text, kept within the range, are exactly that entry's dates there.
They must equal the dates of the events with that text: DTSTART, RRULE and
RDATE less EXDATE, expanded with dateutil. The raw text must be CR LF, folded
at 75 octets between whole UTF-8 characters, with commas, semicolons and
backslashes escaped. Every all-day event rings at 09:00 on its own day, as
the reader works its alarm out from the start of that day.
"""

import datetime as dt
import re
import subprocess
import sys
from collections import defaultdict
from concurrent.futures import ThreadPoolExecutor

from dateutil.rrule import rruleset, rrulestr
from icalendar import Calendar

# " MM/DD(曜) NNN text": the view's line for one date of an entry.
ITEM = re.compile(r"^ (\d\d)/(\d\d)\(.\)(.{3}) (.*)$")


def run(cli, *args):
    result = subprocess.run([cli, *args], capture_output=True, check=False)
    if result.returncode != 0:
        sys.exit(f"kolven-cli {' '.join(args)} exited with {result.returncode}: {result.stderr.decode()}")
    return result.stdout


def listed(cli, folder, day):
    """(text, date) of every dated item that show lists on day."""
    items = []
    for line in run(cli, "show", "--date", day.isoformat(), folder).decode("utf-8").split("\n"):
        match = ITEM.match(line)
        if not match:
            continue
        date = day + dt.timedelta(days=int(match[3]))
        if (date.month, date.day) != (int(match[1]), int(match[2])):
            sys.exit(f"show --date {day}: day count and date disagree in {line!r}")
        items.append((match[4], date))
    return items


def midnight(date):
    return dt.datetime.combine(date, dt.time())


def properties(event, name):
    value = event.get(name)
    if value is None:
        return []
    return value if isinstance(value, list) else [value]


def event_dates(event, first, last):
    """The event's dates from first to last, both included."""
    dates = rruleset()
    start = midnight(event["DTSTART"].dt)
    dates.rdate(start)
    if "RRULE" in event:
        dates.rrule(rrulestr(event["RRULE"].to_ical().decode(), dtstart=start))
    for prop in properties(event, "RDATE"):
        for value in prop.dts:
            dates.rdate(midnight(value.dt))
    for prop in properties(event, "EXDATE"):
        for value in prop.dts:
            dates.exdate(midnight(value.dt))
    return {d.date() for d in dates.between(midnight(first), midnight(last), inc=True)}


def all_day_alarm_problems(event):
    """Why the event's alarm does not ring at 09:00 on its day; nothing when it does."""
    start = event.decoded("DTSTART")
    if isinstance(start, dt.datetime):
        return []
    alarms = event.walk("VALARM")
    if len(alarms) != 1:
        return [f"{event['SUMMARY']}: {len(alarms)} alarms"]
    trigger = alarms[0]["TRIGGER"]
    related = trigger.params.get("RELATED", "START")
    ring = midnight(start) + alarms[0].decoded("TRIGGER")
    if related != "START" or ring != midnight(start) + dt.timedelta(hours=9):
        return [f"{event['SUMMARY']}: alarm at {ring} ({related}), not at 09:00 on {start}"]
    return []


def escaped(text):
    return text.replace("\\", "\\\\").replace(";", "\\;").replace(",", "\\,")


def check_lines(raw):
    """CR LF and folding between whole characters; a list of problems."""
    problems = []
    if not raw.endswith(b"\r\n"):
        problems.append("the calendar does not end with CR LF")
    for number, line in enumerate(raw[:-2].split(b"\r\n"), 1):
        if b"\r" in line or b"\n" in line:
            problems.append(f"line {number}: a bare CR or LF")
        if len(line) > 75:
            problems.append(f"line {number}: {len(line)} octets")
        try:
            line.decode("utf-8")
        except UnicodeDecodeError:
            problems.append(f"line {number}: folded inside a UTF-8 sequence")
    return problems


def check_escaping(raw, texts):
    """The SUMMARY of every text escaped; a list of problems."""
    problems = []
    unfolded = raw.replace(b"\r\n ", b"")
    longest = max(texts, key=lambda t: len(t.encode()))
    if not ("," in longest and ";" in longest and len(longest.encode()) > 2 * 75):
        problems.append("the fixture needs a long text with commas and semicolons")
    for text in texts:
        if b"\r\nSUMMARY:" + escaped(text).encode() + b"\r\n" not in unfolded:
            problems.append(f"SUMMARY of {text!r} is not escaped as expected")
    return problems


def differences(shown, exported):
    """(text, not exported, exported but not shown) for each text whose dates differ."""
    found = []
    for text in sorted(shown.keys() | exported.keys()):
        missing = sorted(shown[text] - exported[text])
        extra = sorted(exported[text] - shown[text])
        if missing or extra:
            found.append((text, missing, extra))
    return found


def main():
    cli, folder, today = sys.argv[1], sys.argv[2], dt.date.fromisoformat(sys.argv[3])
    first = today.replace(year=today.year - 1)
    last = today.replace(year=today.year + 2)

    raw = run(cli, "ics", "--date", today.isoformat(), folder)
    problems = check_lines(raw)
    if problems:
        print("\n".join(problems))
        return 1
    calendar = Calendar.from_ical(raw.decode("utf-8"))

    exported = defaultdict(set)
    uids = []
    alarm_problems = []
    for event in calendar.walk("VEVENT"):
        alarm_problems += all_day_alarm_problems(event)
        exported[str(event["SUMMARY"])] |= event_dates(event, first, last)
        uids.append(str(event["UID"]))
        if "DTSTAMP" not in event:
            sys.exit(f"event {event['UID']} has no DTSTAMP")

    days = [first + dt.timedelta(days=n) for n in range((last - first).days + 1)]
    shown = defaultdict(set)
    with ThreadPoolExecutor(max_workers=8) as pool:
        for items in pool.map(lambda day: listed(cli, folder, day), days):
            for text, date in items:
                if first <= date <= last:
                    shown[text].add(date)

    problems = check_escaping(raw, list(shown)) + alarm_problems[:5]
    if len(set(uids)) != len(uids):
        problems.append("two events share a UID")
    for text, missing, extra in differences(shown, exported):
        problems.append(f"{text}: not exported {missing[:5]}, exported but not shown {extra[:5]}")
    if not exported:
        problems.append("no events were exported")
    for problem in problems:
        print(problem)
    print(f"{len(uids)} events, {len(days)} days from {first} to {last}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
