"""Reads the running Kolven over AT-SPI and checks what a screen reader
is told: the main window, its text box, no hidden list, the options
dialog's command box, and the month calendar's day cells.
Usage: atspi_reader.py CAPTION"""
import datetime
import sys
import time

import pyatspi
from gi.repository import GLib


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def poll(find, what, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def kolven_window(role, name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != "kolven":
            continue
        for window in app:
            try:
                if window is not None and window.getRole() == role and window.name == name:
                    return window
            except GLib.GError:
                # A window that closed while it was being looked at is gone.
                continue
    return None


def press(node, name):
    for button in descendants(node):
        if button.getRole() == pyatspi.ROLE_PUSH_BUTTON and button.name == name:
            button.queryAction().doAction(0)
            return
    fail("no button " + name)


def main(caption):
    frame = poll(lambda: kolven_window(pyatspi.ROLE_FRAME, caption), "the main window as a frame named " + caption)
    controls = list(descendants(frame))
    texts = [c.name for c in controls if c.getRole() == pyatspi.ROLE_TEXT]
    if texts != ["予定"]:
        fail("the main window's text boxes are named %r, expected ['予定']" % texts)
    lists = [c.getRoleName() for c in controls
             if c.getRole() in (pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_LIST_ITEM)]
    if lists:
        fail("the hidden sorted list is offered to screen readers: %r" % lists)
    buttons = sorted(c.name for c in controls if c.getRole() == pyatspi.ROLE_PUSH_BUTTON)
    if buttons != sorted(["暦(C)", "編集(E)", "設定(O)", "終了(Q)"]):
        fail("the main window's buttons are %r" % buttons)

    press(frame, "設定(O)")
    dialog = poll(lambda: kolven_window(pyatspi.ROLE_DIALOG, "オプション設定"), "the options dialog")
    boxes = [c for c in descendants(dialog) if c.getRole() == pyatspi.ROLE_TEXT]
    if [b.name for b in boxes] != ["カレンダープログラム"]:
        fail("the options dialog's text boxes are named %r" % [b.name for b in boxes])
    labels = [t.name for r in boxes[0].getRelationSet() if r.getRelationType() == pyatspi.RELATION_LABELLED_BY
              for t in (r.getTarget(i) for i in range(r.getNTargets()))]
    if labels != ["カレンダープログラム"]:
        fail("the command box is labelled by %r" % labels)
    press(dialog, "中止(X)")
    poll(lambda: None if kolven_window(pyatspi.ROLE_DIALOG, "オプション設定") else True, "the options dialog to close")

    # The month calendar: a frame named by its caption, whose day cells say
    # their date and what their marks show. The data file's "1 rent" falls
    # on the first of every month.
    today = datetime.date.today()
    caption = "%d年%d月" % (today.year, today.month)
    press(frame, "暦(C)")
    calendar = poll(lambda: kolven_window(pyatspi.ROLE_FRAME, caption), "the month calendar as a frame named " + caption)
    cells = [c.name for c in descendants(calendar) if c.getRole() == pyatspi.ROLE_TABLE_CELL]
    first = [name for name in cells if name.startswith(caption + "1日(")]
    if not first or "予定あり" not in first[0].split():
        fail("the first of the month is said as %r among %r" % (first, cells))
    said_today = [name for name in cells if name.startswith("%s%d日(" % (caption, today.day))]
    if not said_today or "今日" not in said_today[0].split():
        fail("today is said as %r" % said_today)

    # The selected day's entries: a box the keyboard reaches, described by
    # the day and what it holds.
    boxes = [c for c in descendants(calendar) if c.getRole() == pyatspi.ROLE_TEXT and c.name == "選んだ日の予定"]
    if not boxes or not boxes[0].getState().contains(pyatspi.STATE_FOCUSABLE):
        fail("no focusable box of the day's entries: %r" % [b.getState().getStates() for b in boxes])
    heading = "%d月%d日(" % (today.month, today.day)
    expected = "rent" if today.day == 1 else "予定はありません。"
    if not boxes[0].description.startswith(heading) or expected not in boxes[0].description:
        fail("the day's entries are described as %r" % boxes[0].description)


if __name__ == "__main__":
    main(sys.argv[1])
