#!/usr/bin/env python3
"""Imports `kolven-cli ics` into calcurse and holds its days against the view.

Usage: ics_in_calcurse.py KOLVEN_CLI FOLDER FROM TO

Some calendar programs keep only the first date of an event's RDATE list;
calcurse is one. The export is imported into a calcurse of its own; for every
day D from FROM to TO, the texts calcurse lists on D must be those that
`kolven-cli show --date D` lists with 0 days to go.
"""

import datetime as dt
import re
import subprocess
import sys
import tempfile
from collections import defaultdict
from pathlib import Path

SHOWN_TODAY = re.compile(r"^ \d\d/\d\d\(.\)\s+0 (.*)$")
CALCURSE_DAY = re.compile(r"^(\d\d)/(\d\d)/(\d\d):$")


def main():
    cli, folder, first, last = sys.argv[1], sys.argv[2], dt.date.fromisoformat(sys.argv[3]), dt.date.fromisoformat(sys.argv[4])
    with tempfile.TemporaryDirectory() as tmp:
        work = Path(tmp)
        export = work / "kolven.ics"
        export.write_bytes(subprocess.run([cli, "ics", "--from", str(first), "--to", str(last), folder],
                                          check=True, capture_output=True).stdout)
        report = subprocess.run(["calcurse", "-D", str(work / "calcurse"), "-i", str(export)],
                                capture_output=True, text=True)
        if report.returncode != 0 or " 0 skipped" not in report.stdout:
            sys.exit(f"calcurse did not import every event: {report.stdout}{report.stderr}")
        listed = subprocess.run(["calcurse", "-D", str(work / "calcurse"), "-Q", "--filter-type", "cal",
                                 "--from", first.strftime("%m/%d/%Y"), "--to", last.strftime("%m/%d/%Y"),
                                 "--format-event", "%m\\n", "--format-recur-event", "%m\\n"],
                                check=True, capture_output=True, text=True).stdout

    in_calcurse = defaultdict(set)
    day = None
    for line in listed.splitlines():
        if m := CALCURSE_DAY.match(line):
            day = dt.date(2000 + int(m[3]), int(m[1]), int(m[2]))
        elif line.strip() and day:
            in_calcurse[day].add(line.strip())

    differ = []
    day = first
    while day <= last:
        shown = subprocess.run([cli, "show", "--date", str(day), folder], check=True, capture_output=True, text=True)
        in_view = {m[1] for line in shown.stdout.splitlines() if (m := SHOWN_TODAY.match(line))}
        if in_view != in_calcurse[day]:
            differ.append(f"{day}: view {sorted(in_view)}, calcurse {sorted(in_calcurse[day])}")
        day += dt.timedelta(days=1)
    if differ:
        sys.exit(f"{len(differ)} days differ:\n" + "\n".join(differ))
    print(f"calcurse lists the view's entries on every day from {first} to {last}")


if __name__ == "__main__":
    main()
