#!/usr/bin/env python3
"""Runs `kolven-cli notify` against a notification service made for the test.

Usage: dbus-run-session --config-file=session.conf -- run_test.py KOLVEN_CLI FIXTURES

On the private session bus, notification_service.py owns
org.freedesktop.Notifications and records every Notify call. The recorded
call for a day must hold the view lines of `kolven-cli show` for that day
whose day count is 0, then those whose count is 1; a day with nothing due
sends nothing; without the service the command fails with a message.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import dbus

NAME = "org.freedesktop.Notifications"
DAY = "2001-08-01"
TIMEOUT = 30
# The due fixture's reminder on DAY: its dated lines for today, in the
# view's order, then for tomorrow. Not sent: yesterday's, the lines 10
# and 1001 days ahead, an entry whose notice starts on its day, a comment
# and a line shown every day.
EXPECTED_LINES = [
    "08/01(水)  0 R&D <会議> 10:00",
    "08/01(水)  0 ゴミ出し",
    "08/01(水)  0 家賃の振込",
    "08/02(木)  1 資源ごみ",
]
# What Syncthing names the other computer's KOLVEN.DAT after a conflict.
CONFLICT_COPY = "KOLVEN.sync-conflict-20261212-101500-ABCDEFG.DAT"
# " MM/DD(曜) NNN text": a dated line of the view.
VIEW_LINE = re.compile(r"^ \d\d/\d\d\(.\)(.{3}) ")

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def run(cli, *args, env=None):
    return subprocess.run([cli, *args], capture_output=True, text=True, timeout=TIMEOUT, env=env, check=False)


def wait_until(condition, what):
    deadline = time.monotonic() + TIMEOUT
    while not condition():
        if time.monotonic() > deadline:
            sys.exit(f"gave up waiting: {what}")
        time.sleep(0.02)


class Service:
    """notification_service.py running with the given capabilities."""

    def __init__(self, bus, record, capabilities):
        self.bus = bus
        self.record = record
        script = Path(__file__).with_name("notification_service.py")
        self.process = subprocess.Popen([sys.executable, str(script), str(record), *capabilities])
        wait_until(self.owns_name, f"{NAME} owned")

    def owns_name(self):
        if self.process.poll() is not None:
            sys.exit(f"the notification service ended with {self.process.returncode}")
        return self.bus.name_has_owner(NAME)

    def calls(self):
        if not self.record.exists():
            return []
        return [json.loads(line) for line in self.record.read_text(encoding="utf-8").splitlines()]

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=TIMEOUT)
        wait_until(lambda: not self.bus.name_has_owner(NAME), f"{NAME} released")


def view_lines(cli, folder, count):
    """The lines of `show` on DAY whose day count is count, without the leading space."""
    shown = run(cli, "show", "--date", DAY, folder)
    check(shown.returncode == 0, f"show exited with {shown.returncode}: {shown.stderr}")
    wanted = f"{count:>3}"
    return [line[1:] for line in shown.stdout.split("\n")
            if (m := VIEW_LINE.match(line)) and m[1] == wanted]


def escaped(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def sends_the_view_lines(cli, bus, work, due, capabilities, body_of):
    service = Service(bus, work / f"calls-{len(capabilities)}.jsonl", capabilities)
    result = run(cli, "notify", "--date", DAY, due)
    check(result.returncode == 0, f"notify with {capabilities} exited with {result.returncode}: {result.stderr}")
    check(result.stdout == "" and result.stderr == "", f"notify printed {result.stdout!r} {result.stderr!r}")
    calls = service.calls()
    check(len(calls) == 1, f"{len(calls)} Notify calls with {capabilities}, not 1")
    if calls:
        today, tomorrow = view_lines(cli, due, 0), view_lines(cli, due, 1)
        check(today + tomorrow == EXPECTED_LINES, f"the view's lines for today and tomorrow are {today + tomorrow}")
        call = calls[0]
        check(call["summary"] == f"今日 {len(today)} 件・明日 {len(tomorrow)} 件", f"summary {call['summary']!r}")
        # Grouped under the day, without the date and day count the heading says.
        def texts(lines):
            return ["・" + re.sub(r"^\S+\s+-?\d+ ", "", line) for line in lines]
        body = ["今日"] + texts(today) + ["明日"] + texts(tomorrow)
        check(call["body"] == body_of("\n".join(body)), f"body {call['body']!r} with {capabilities}")
        check(call["hints"].get("desktop-entry") == "kolven", f"hints {call['hints']!r}")
        check(call["app_name"] == "Kolven", f"app_name {call['app_name']!r}")
        check(call["app_icon"] == "kolven", f"app_icon {call['app_icon']!r}")
        check(call["replaces_id"] == 0 and call["actions"] == [] and call["expire_timeout"] == -1,
              f"replaces_id, actions, expire_timeout {call}")
    return service


def main():
    cli, fixtures = sys.argv[1], Path(sys.argv[2])
    due, quiet = str(fixtures / "due"), str(fixtures / "quiet")
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        sys.exit("run under dbus-run-session")
    bus = dbus.SessionBus()
    with tempfile.TemporaryDirectory() as tmp:
        work = Path(tmp)

        # A service that reads markup gets the entries' "&" and "<" escaped.
        service = sends_the_view_lines(cli, bus, work, due, ["body", "body-markup"], escaped)
        service.stop()
        service = sends_the_view_lines(cli, bus, work, due, ["body"], lambda body: body)

        result = run(cli, "notify", "--date", DAY, quiet)
        check(result.returncode == 0, f"notify with nothing due exited with {result.returncode}: {result.stderr}")
        check(len(service.calls()) == 1, "a Notify call was made with nothing due")

        # A sync tool's conflict copy beside the data file is named, with
        # its date, after the entries, and alone when nothing is due.
        for name, fixture, first_lines in (("due", due, 6), ("quiet", quiet, 0)):
            shared = work / f"shared-{name}"
            shared.mkdir()
            shutil.copy(Path(fixture) / "KOLVEN.DAT", shared)
            (shared / CONFLICT_COPY).write_bytes((shared / "KOLVEN.DAT").read_bytes())
            before = len(service.calls())
            result = run(cli, "notify", "--date", DAY, str(shared))
            check(result.returncode == 0, f"notify with a conflict copy ({name}) exited with {result.returncode}")
            calls = service.calls()[before:]
            check(len(calls) == 1, f"{len(calls)} Notify calls with a conflict copy ({name}), not 1")
            if calls:
                lines = calls[0]["body"].split("\n")
                check(len(lines) == first_lines + 1 and CONFLICT_COPY in lines[-1] and "2026/12/12" in lines[-1],
                      f"body with a conflict copy ({name}): {calls[0]['body']!r}")
        service.stop()

        result = run(cli, "notify", "--date", DAY, due)
        check(result.returncode == 1, f"notify without a service exited with {result.returncode}")
        check(NAME in result.stderr and "通知を送れませんでした" in result.stderr,
              f"notify without a service said {result.stderr!r}")
        check(result.stdout == "", f"notify without a service printed {result.stdout!r}")

        # A new account has no data file yet: nothing is due, nothing fails.
        result = run(cli, "notify", "--date", DAY, str(work))
        check(result.returncode == 0 and result.stderr == "",
              f"notify without a data file exited with {result.returncode}: {result.stderr!r}")

        # With nothing to send the bus is not needed.
        result = run(cli, "notify", "--date", DAY, quiet)
        check(result.returncode == 0, f"notify with nothing due and no service exited with {result.returncode}")

        no_bus = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=f"unix:path={work / 'no-bus'}")
        result = run(cli, "notify", "--date", DAY, due, env=no_bus)
        check(result.returncode == 1, f"notify without a session bus exited with {result.returncode}")
        check("セッションバスに接続できない" in result.stderr, f"notify without a session bus said {result.stderr!r}")

    result = run(cli, "notify", "--date", "2001-08-32", due)
    check(result.returncode == 2 and "--date" in result.stderr,
          f"notify with a wrong date exited with {result.returncode}: {result.stderr!r}")

    if failures:
        sys.exit(f"{len(failures)} check(s) failed")
    print("all notify checks passed")


if __name__ == "__main__":
    main()
