#!/usr/bin/env bash
# Where 暦 opens the month calendar under a window manager, on a 1024 x 768
# screen: wholly on the work area, beside the main window where a side has
# room, never over its buttons; moved by the user, closed and opened again,
# where it was left; 暦 again while it is open leaves it there.
# Usage: calendar_place.sh KOLVEN WM   (WM: openbox, jwm, metacity or xfwm4)
set -euo pipefail

kolven=$1
wm=$2
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${KOLVEN_E2E_INNER:-}" ]; then
  export KOLVEN_E2E_INNER=1
  exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$here/with_wm.sh" "$wm" bash "$here/$(basename "$0")" "$@"
fi

. "$here/lib.sh"
make_work

user_desk "$kolven"
printf '@10,2\r\n1 rent\r\n' >"$work/data/KOLVEN.DAT"

# The calendar is titled with the month it shows: 「2001年8月」.
calendar_title='^[0-9]+年[0-9]+月$'

# Windows are activated through the window manager, as a user's click does:
# under jwm, focus set behind the manager's back leaves it and the program
# disagreeing on the active window once 暦 raises the open calendar, and
# Alt+Q then reaches no button.
quit() {
  xdotool windowactivate --sync "$win"
  xdotool key --clearmodifiers alt+q
  wait_for bash -c "! kill -0 $pid"
  wait "$pid" || fail "kolven ended with status $?"
  pid=
}

open_calendar() {
  xdotool windowactivate --sync "$win"
  xdotool key --clearmodifiers alt+c
  calendar=$(window_named "$calendar_title")
}

calendar_gone() {
  ! xdotool search --onlyvisible --name "$calendar_title"
}

calendar_active() {
  [ "$(xdotool getactivewindow)" = "$calendar" ]
}

# Whether two rectangles ("left top width height") share a pixel.
overlap() {
  local -a a=($1) b=($2)
  ((a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3]))
}

# Whether the first rectangle lies wholly within the second.
within() {
  local -a a=($1) b=($2)
  ((a[0] >= b[0] && a[1] >= b[1] && a[0] + a[2] <= b[0] + b[2] && a[1] + a[3] <= b[1] + b[3]))
}

# The four buttons lie in the bottom right corner of the main window: in
# the frame's last 240 x 60 pixels at 15 twips a pixel (four buttons of
# 750 twips, 80 apart, ending 100 from the right edge; 370 high, ending 460
# above the bottom edge).
buttons_of() {
  local -a m=($1)
  echo "$((m[0] + m[2] - 240)) $((m[1] + m[3] - 60)) 240 60"
}

# Whether the calendar's frame lies as the row expects: on the work area,
# and right of the main window, left of it, or clear of its buttons.
placed_as() {
  local c m side=$1
  c=$(frame_of "$calendar")
  m=$(frame_of "$win")
  local -a cf=($c) mf=($m)
  within "$c" "$(work_area)" || return 1
  case $side in
    right) ((cf[0] >= mf[0] + mf[2])) ;;
    left) ((cf[0] + cf[2] <= mf[0])) ;;
    buttons) ! overlap "$c" "$(buttons_of "$m")" ;;
  esac
}

expect_placed() {
  local deadline=$((SECONDS + 10))
  until placed_as "$1"; do
    ((SECONDS < deadline)) ||
      fail "$wm, $2: calendar $(frame_of "$calendar"), window $(frame_of "$win"), work area $(work_area)"
    sleep 0.05
  done
}

frame_is() {
  frames_match "$(frame_of "$calendar")" "$1"
}

frame_is_not() {
  [ "$(frame_of "$calendar")" != "$1" ]
}

# The main window's place in twips, and where the calendar must open.
while IFS='|' read -r name ini_lines side; do
  [ -n "$name" ] || continue
  settings "$ini_lines"
  start
  open_calendar
  expect_placed "$side" "$name"

  # Moved by the user, closed with Esc, opened again with Alt+C: where it was left.
  before=$(frame_of "$calendar")
  read -r cl ct _ <<<"$before"
  xdotool windowmove --sync "$calendar" $((cl > 300 ? 40 : 520)) $((ct > 100 ? 30 : 150))
  wait_for frame_is_not "$before"
  moved=$(frame_of "$calendar")
  within "$moved" "$(work_area)" || fail "$wm, $name: moved off the work area: $moved"
  xdotool windowactivate --sync "$calendar"
  xdotool key --clearmodifiers Escape
  wait_for calendar_gone
  open_calendar
  wait_for calendar_active
  wait_for frame_is "$moved"
  # Opened again while it is open: raised, not moved.
  open_calendar
  wait_for calendar_active
  frame_is "$moved" || fail "$wm, $name: 暦 moved the open calendar from $moved to $(frame_of "$calendar")"
  quit
done <<'TABLE'
default: centred, no side has room for it||buttons
room on the right|LASTSIZE=1\r\nPOSITION=1\r\nWIDTH=7455\r\nHEIGHT=3465\r\nTOP=1500\r\nLEFT=1500\r\n|right
at the screen's right edge: only the left has room|LASTSIZE=1\r\nPOSITION=1\r\nWIDTH=7455\r\nHEIGHT=3465\r\nTOP=1500\r\nLEFT=7905\r\n|left
a large window: no side has room|LASTSIZE=1\r\nPOSITION=1\r\nWIDTH=13500\r\nHEIGHT=9000\r\nTOP=1260\r\nLEFT=930\r\n|buttons
TABLE

echo "calendar placement under $wm passed"
