#!/usr/bin/env python3
"""The schedule on a CalDAV server and in khal, through a vdir that kolven-cli keeps.

Usage: vdir_sync.py KOLVEN_CLI

A real Radicale server on a free port of 127.0.0.1, with its own storage, holds
one calendar with one foreign event. `kolven-cli vdir` mirrors a data file into
a vdir, vdirsyncer syncs it to the server, and a second vdirsyncer pair reads
the server back into another folder. Over three months the read-back events
fall on exactly the days `show` lists their entries; khal, reading the vdir,
agrees day by day and puts a timed entry at its time. Then one line is changed
and another deleted: after a mirror and a sync the server holds the new text,
neither the old nor the deleted entry, and the foreign event as it was. A
mirror with nothing changed writes no file; the foreign event, which the sync
brings into the vdir too, stays there as the server gave it.

Exit status 77 (skipped) when radicale, vdirsyncer or khal is missing.
"""

import base64
import datetime as dt
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request
from collections import defaultdict
from pathlib import Path

from icalendar import Calendar

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "cli"))
from ics_matches_show import differences, event_dates, listed  # noqa: E402

TODAY = dt.date(2027, 1, 10)
FIRST = dt.date(2027, 1, 1)
LAST = dt.date(2027, 3, 31)
USER = "kolven-test"
FOREIGN_UID = "phone-entry-1@example.org"
FOREIGN = (
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\nBEGIN:VEVENT\r\n"
    f"UID:{FOREIGN_UID}\r\nDTSTAMP:20270101T000000Z\r\nDTSTART;VALUE=DATE:20270205\r\n"
    "SUMMARY:電話で入れた予定\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"
)
LINES = [
    "@0,0",
    "2027/1/20 歯医者 15:00",
    "金 10:00-11:30 会議",
    "15 家賃",
    "31 月末",
    "2/14 バレンタイン",
    "2027/2/3 消える予定",
    "2027/3/3 9時30分 ひなまつり",
]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def request(method, url, body=None, headers=None):
    auth = base64.b64encode(f"{USER}:secret".encode()).decode()
    req = urllib.request.Request(url, data=body, method=method,
                                 headers={"Authorization": f"Basic {auth}", **(headers or {})})
    with urllib.request.urlopen(req, timeout=10) as response:
        return response.status


def start_radicale(work):
    port = free_port()
    log = open(work / "radicale.log", "w")
    server = subprocess.Popen(
        ["radicale", "--config", "", "--server-hosts", f"127.0.0.1:{port}",
         "--storage-filesystem-folder", str(work / "storage"), "--auth-type", "none",
         "--rights-type", "owner_only", "--logging-level", "warning"],
        stdout=log, stderr=subprocess.STDOUT)
    base = f"http://127.0.0.1:{port}"
    for _ in range(100):
        try:
            request("PROPFIND", f"{base}/{USER}/", headers={"Depth": "0"})
            return server, base
        except (urllib.error.URLError, ConnectionError):
            if server.poll() is not None:
                sys.exit("radicale ended: " + (work / "radicale.log").read_text())
            time.sleep(0.1)
    server.kill()
    sys.exit("radicale did not answer")


def vdirsyncer_config(work, url):
    def server(name):
        return (f'[storage {name}]\ntype = "caldav"\nurl = "{url}"\n'
                f'username = "{USER}"\npassword = "secret"\n\n')

    def folder(name, path):
        return f'[storage {name}]\ntype = "filesystem"\npath = "{path}/"\nfileext = ".ics"\n\n'

    def pair(name, a, b):
        return (f'[pair {name}]\na = "{a}"\nb = "{b}"\ncollections = null\n'
                f'conflict_resolution = "a wins"\n\n')

    config = work / "vdirsyncer.conf"
    config.write_text(
        f'[general]\nstatus_path = "{work}/status/"\n\n'
        + pair("up", "mirror", "server_up") + folder("mirror", work / "vdir") + server("server_up")
        + pair("down", "readback", "server_down") + folder("readback", work / "readback") + server("server_down"))
    return config


def run(*args, env=None):
    result = subprocess.run(args, capture_output=True, text=True, env=env, check=False)
    if result.returncode != 0:
        sys.exit(f"{' '.join(map(str, args))} exited with {result.returncode}:\n{result.stdout}{result.stderr}")
    return result.stdout


def write_data(folder, lines):
    (folder / "KOLVEN.DAT").write_bytes(("\r\n".join(lines) + "\r\n").encode("cp932"))


def sync(config, pair):
    run("vdirsyncer", "-c", config, "discover", pair)
    run("vdirsyncer", "-c", config, "sync", pair)


def shown(cli, data):
    """Every entry's dates from FIRST to LAST, as show lists them day by day."""
    dates = defaultdict(set)
    day = FIRST
    while day <= LAST:
        for text, date in listed(cli, str(data), day):
            if FIRST <= date <= LAST:
                dates[text].add(date)
        day += dt.timedelta(days=1)
    return dates


def read_back(folder):
    """The events of the .ics files in folder: their dates from FIRST to LAST by text, and their UIDs."""
    dates = defaultdict(set)
    uids = set()
    for path in sorted(folder.glob("*.ics")):
        for event in Calendar.from_ical(path.read_text("utf-8")).walk("VEVENT"):
            uids.add(str(event["UID"]))
            dates[str(event["SUMMARY"])] |= event_dates(event, FIRST, LAST)
    return dates, uids


def compare(what, got, expected):
    return [f"{what}: {text}: missing {missing[:5]}, extra {extra[:5]}"
            for text, missing, extra in differences(expected, got)]


def khal_dates(work):
    """(title, date) of every event khal lists from FIRST to LAST, and the times it gives a title."""
    config = work / "khal.conf"
    config.write_text(
        f"[calendars]\n[[kolven]]\npath = {work}/vdir\n\n[sqlite]\npath = {work}/khal.db\n\n"
        "[locale]\ntimeformat = %H:%M\ndateformat = %Y-%m-%d\nlongdateformat = %Y-%m-%d\n"
        "datetimeformat = %Y-%m-%d %H:%M\nlongdatetimeformat = %Y-%m-%d %H:%M\n"
        "local_timezone = Asia/Tokyo\ndefault_timezone = Asia/Tokyo\n")
    out = run("khal", "-c", config, "list", "--day-format", "",
              "--format", "{start-date}|{start-time}|{title}", FIRST.isoformat(), LAST.isoformat())
    dates, times = defaultdict(set), defaultdict(set)
    for line in out.splitlines():
        if not line.strip():
            continue
        date, start, title = line.split("|", 2)
        dates[title].add(dt.date.fromisoformat(date))
        times[title].add(start)
    return dates, times


def modification_times(folder):
    return {p.name: p.stat().st_mtime_ns for p in folder.iterdir()}


def main():
    cli = sys.argv[1]
    for program in ("radicale", "vdirsyncer", "khal"):
        if not shutil.which(program):
            print(f"{program} is missing (Debian: radicale, vdirsyncer, khal): skipped")
            return 77
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        work = Path(tmp)
        data = work / "data"
        data.mkdir()
        (work / "readback").mkdir()
        write_data(data, LINES)
        server, base = start_radicale(work)
        try:
            calendar = f"{base}/{USER}/kolven/"
            request("MKCALENDAR", calendar)
            request("PUT", calendar + "phone-entry-1.ics", FOREIGN.encode(), {"Content-Type": "text/calendar"})
            config = vdirsyncer_config(work, calendar)
            mirror = [cli, "vdir", "--date", TODAY.isoformat(), str(work / "vdir"), str(data)]

            run(*mirror)
            sync(config, "up")
            sync(config, "down")
            expected = shown(cli, data)
            got, uids = read_back(work / "readback")
            foreign = got.pop("電話で入れた予定", set())
            problems += compare("server", got, expected)
            if foreign != {dt.date(2027, 2, 5)} or FOREIGN_UID not in uids:
                problems.append("the foreign event is not on the server after the first sync")

            # The pair syncs both ways: the phone's event is in the vdir too,
            # where khal shows it and the mirror leaves it alone.
            khal, times = khal_dates(work)
            if khal.pop("電話で入れた予定", set()) != {dt.date(2027, 2, 5)}:
                problems.append("khal does not show the foreign event synced into the vdir")
            problems += compare("khal", khal, expected)
            if times["歯医者 15:00"] != {"15:00"} or times["10:00-11:30 会議"] != {"10:00"}:
                problems.append(f"khal does not show the timed entries at their time: {dict(times)}")

            before = modification_times(work / "vdir")
            out = run(*mirror)
            if modification_times(work / "vdir") != before or "追加 0 件、変更 0 件、削除 0 件" not in out:
                problems.append(f"a mirror without changes wrote files: {out.strip()}")

            changed = [line.replace("10:00-11:30 会議", "10:00-11:30 定例会議") for line in LINES
                       if line != "2027/2/3 消える予定"]
            write_data(data, changed)
            run(*mirror)
            sync(config, "up")
            sync(config, "down")
            got, uids = read_back(work / "readback")
            for gone in ("10:00-11:30 会議", "消える予定"):
                if got.get(gone):
                    problems.append(f"the server still holds {gone!r}")
            foreign = got.pop("電話で入れた予定", set())
            if foreign != {dt.date(2027, 2, 5)} or FOREIGN_UID not in uids:
                problems.append("the foreign event was touched by the second sync")
            problems += compare("server after the change", got, shown(cli, data))
            foreign_files = [p for p in (work / "vdir").glob("*.ics") if FOREIGN_UID in p.read_text("utf-8")]
            if len(foreign_files) != 1 or "電話で入れた予定" not in foreign_files[0].read_text("utf-8"):
                problems.append(f"the foreign event's file in the vdir was touched: {foreign_files}")
        finally:
            server.terminate()
            server.wait(timeout=10)
    for problem in problems:
        print(problem)
    print(f"{len(LINES) - 1} entries compared from {FIRST} to {LAST}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
