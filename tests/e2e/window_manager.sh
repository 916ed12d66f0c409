#!/usr/bin/env bash
# The window as a user sees it under a window manager that draws frames:
# where it opens for each kind of settings, that quitting and starting again
# keeps its place and size, that Alt and Tab never type into the data, that
# minimizing or maximizing and restoring keeps the layout, and how the
# options dialog, a long message and a question look, centred on the window.
# Usage: window_manager.sh KOLVEN WM OUTPUT_FOLDER   (WM: openbox, jwm, metacity or xfwm4)
set -euo pipefail

kolven=$1
wm=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${KOLVEN_E2E_INNER:-}" ]; then
  export KOLVEN_E2E_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$here/with_wm.sh" "$wm" bash "$here/$(basename "$0")" "$@"
fi

. "$here/lib.sh"
make_work

user_desk "$kolven"
mkdir -p "$out"
dat=$work/data/KOLVEN.DAT
printf '@10,2\r\n1 rent\r\nmemo\r\n' >"$dat"

quit() {
  xdotool windowfocus --sync "$win"
  xdotool key --clearmodifiers alt+q
  wait_for bash -c "! kill -0 $pid"
  wait "$pid" || fail "kolven ended with status $?"
  pid=
}

frame_is() {
  frames_match "$(frame_of "$1")" "$2" "${3:-1}"
}

# Polls until the window's frame is the expected one, within the given
# number of pixels (1 unless told).
expect_frame() {
  local deadline=$((SECONDS + 10))
  until frame_is "$1" "$2" "${4:-1}"; do
    ((SECONDS < deadline)) || fail "$wm, $3: frame $(frame_of "$1"), expected $2"
    sleep 0.05
  done
}

geometry() {
  tr -d '\r' <"$ini" | grep -E '^(WIDTH|HEIGHT|TOP|LEFT)=' | tr '\n' ' '
}

# Where the window opens: the outer frame in pixels on a 1280 x 1024 screen
# at 15 twips per pixel (19200 x 15360 twips).
while IFS='|' read -r name ini_lines expected; do
  [ -n "$name" ] || continue
  settings "$ini_lines"
  start
  [ "$expected" = "work area" ] && expected=$(work_area)
  expect_frame "$win" "$expected" "$name"
  quit
done <<'TABLE'
no settings file: 7455 x 3465 centred at 5872.5 -> 5872, 5947.5 -> 5948|                                  |391 397 497 231
size not remembered: the default size, centred|LASTSIZE=0\r\nPOSITION=0\r\nWIDTH=6000\r\n|391 397 497 231
remembered size and place|LASTSIZE=1\r\nPOSITION=1\r\nWIDTH=6000\r\nHEIGHT=3000\r\nTOP=1500\r\nLEFT=3000\r\n|200 100 400 200
far right and bottom: the smallest size at the screen's edges|POSITION=1\r\nTOP=14000\r\nLEFT=18000\r\n|1045 906 235 118
TOP below 0 opens at 2 twips, the title bar on the screen|POSITION=1\r\nTOP=-300\r\nLEFT=3000\r\n|200 0 497 231
position remembered without numbers opens at the corner|POSITION=1\r\n|0 0 497 231
maximized fills the work area|WINDOW=MAX\r\n|work area
TABLE

# The frame is told while the manager is still framing the window, and a
# placement made from a frame read too early shows only now and then: the
# remembered place holds on every one of many starts.
settings 'LASTSIZE=1\r\nPOSITION=1\r\nWIDTH=6000\r\nHEIGHT=3000\r\nTOP=1500\r\nLEFT=3000\r\n'
for i in $(seq 25); do
  start
  expect_frame "$win" "200 100 400 200" "start $i of 25 at the remembered place"
  kill "$pid"
  wait "$pid" || true
  pid=
done

# Maximized at start with the smallest remembered frame: the smallest size
# the window sets while its frame becomes known must not make the manager
# give up the maximized state (openbox did, in about half of the starts).
settings 'WINDOW=MAX\r\nLASTSIZE=1\r\nPOSITION=1\r\nWIDTH=1\r\nHEIGHT=1\r\nTOP=14000\r\nLEFT=18000\r\n'
for i in $(seq 8); do
  start
  expect_frame "$win" "$(work_area)" "maximized start $i of 8 with the smallest frame"
  # Still maximized once the manager is done with it.
  sleep 0.5
  expect_frame "$win" "$(work_area)" "maximized start $i of 8, a moment later"
  kill "$pid"
  wait "$pid" || true
  pid=
done

# The manager is asked for its frame before the window shows, so the frame
# is mapped at the remembered place and never moved after. xev logs the
# frames the manager makes; it is listening once a window it did not make
# shows in its log.
settings 'LASTSIZE=1\r\nPOSITION=1\r\nWIDTH=6000\r\nHEIGHT=3000\r\nTOP=1500\r\nLEFT=3000\r\n'
xev -root -event substructure >"$work/xev.log" 2>&1 &
xev_pid=$!
wait_for bash -c "(xmessage -timeout 1 listening >/dev/null 2>&1 &); grep -q CreateNotify '$work/xev.log'"
pkill -x xmessage || true
wait_for bash -c '! pgrep -x xmessage'
start
expect_frame "$win" "200 100 400 200" "remembered place, watched from its first mapping"
# Up to here: quitting, the manager gives the window back in its own way.
cp "$work/xev.log" "$work/xev.shown"
kill "$xev_pid"
quit
# Each geometry the client's frame had, in order, and "mapped" where it was mapped.
placements=$(python3 - "$work/xev.shown" "$(printf '0x%x' "$win")" <<'PY'
import re, sys
client = sys.argv[2]
events, kind = [], None
for line in open(sys.argv[1]):
    if line.startswith(" "):
        events.append((kind, line))
    else:
        kind = line.split(" ")[0]
# The manager's frame is the window it first puts the client in; it may make
# the frame before that.
frame = next(re.search(r"parent (0x[0-9a-f]+)", line).group(1) for kind, line in events
             if kind == "ReparentNotify" and "window %s, parent" % client in line)
for kind, line in events:
    if "window %s," % frame not in line:
        continue
    if kind == "MapNotify":
        print("mapped")
    elif kind in ("ConfigureNotify", "CreateNotify"):
        print(" ".join(re.search(r"\((-?\d+),(-?\d+)\), width (\d+), height (\d+)", line).groups()))
PY
)
at_map=$(sed -n '/mapped/{x;p;q};h' <<<"$placements")
after_map=$(sed -n '/mapped/,$p' <<<"$placements" | grep -v -x -e mapped -e "$at_map" | sort -u || true)
# (The manager's frame window may be larger than the frame it tells, by
# borders it draws nothing in.)
[ -n "$at_map" ] && [ -z "$after_map" ] ||
  fail "$wm: the frame was mapped at ${at_map:-?}, then moved to ${after_map:-?}"

# Quit and start again: the same four numbers every time.
for first in 'LASTSIZE=1\r\nPOSITION=1\r\n' 'LASTSIZE=1\r\nPOSITION=1\r\nWIDTH=6990\r\nHEIGHT=3000\r\nTOP=1500\r\nLEFT=1500\r\n'; do
  settings "$first"
  start
  quit
  once=$(geometry)
  start
  quit
  twice=$(geometry)
  [ "$once" = "$twice" ] || fail "$wm: quitting twice wrote $once then $twice"
done
[ "$once" = "WIDTH=6990 HEIGHT=3000 TOP=1500 LEFT=1500 " ] || fail "$wm: the window moved or grew: $once"

remembered='WIDTH=6000 HEIGHT=3000 TOP=1500 LEFT=3000 '

# Started maximized, restored and quit: the window comes back to its
# remembered place and writes it back unchanged.
settings 'LASTSIZE=1\r\nPOSITION=1\r\nWIDTH=6000\r\nHEIGHT=3000\r\nTOP=1500\r\nLEFT=3000\r\nWINDOW=MAX\r\n'
start
expect_frame "$win" "$(work_area)" "started maximized"
wmctrl -i -r "$win" -b remove,maximized_vert,maximized_horz
expect_frame "$win" "200 100 400 200" "restored after a maximized start"
quit
[ "$(geometry)" = "$remembered" ] || fail "$wm: quitting after a maximized start wrote $(geometry)"

# Scaled screens: Qt's pixels are QT_SCALE_FACTOR of the screen's, and the
# manager tells its frame in the screen's. The remembered place holds within
# one of Qt's pixels (a 1-pixel border has no whole size in Qt's pixels), and
# quitting writes back what was read, at a fractional factor too.
for scale in 2 1.5; do
  settings 'LASTSIZE=1\r\nPOSITION=1\r\nWIDTH=6000\r\nHEIGHT=3000\r\nTOP=1500\r\nLEFT=3000\r\n'
  QT_SCALE_FACTOR=$scale start
  expected=$(awk -v s="$scale" '{ printf "%d %d %d %d", $1 * s, $2 * s, $3 * s, $4 * s }' <<<"200 100 400 200")
  expect_frame "$win" "$expected" "scaled by $scale" "$(awk -v s="$scale" 'BEGIN { printf "%d", s + 0.999 }')"
  quit
  [ "$(geometry)" = "$remembered" ] || fail "$wm, scaled by $scale: quitting wrote $(geometry)"
done

window_text() {
  xdotool key --clearmodifiers ctrl+a ctrl+c
  xclip -selection clipboard -o
}

text_is() {
  [ "$(window_text)" = "$1" ]
}

# Alt with a letter that no enabled button takes, and Tab, type nothing into
# the data; the access key of an enabled button still works.
settings ''
data_before=$(od -c "$dat")
start
xdotool windowfocus --sync "$win"
view=$(window_text)
xdotool key --clearmodifiers alt+e
wait_for bash -c "xdotool key --clearmodifiers ctrl+a ctrl+c; xclip -selection clipboard -o | grep -q '^@10,2'"
edit_text=$(window_text)
xdotool key --clearmodifiers ctrl+End alt+z alt+q alt+o alt+e alt+x
text_is "$edit_text" || fail "$wm: Alt letters typed into the text: $(window_text)"
xdotool key --clearmodifiers Tab shift+Tab alt+s
wait_for text_is "$view"
[ "$(od -c "$dat")" = "$data_before" ] || fail "$wm: the data file changed: $(od -c "$dat")"

# Minimizing or maximizing and restoring leaves every control where it was.
# The text box's inside is masked: its caret blinks.
shot() {
  import -window "$win" "$1"
  mogrify -fill black -draw 'rectangle 10,8 400,150' "$1"
}
same_shot() {
  shot "$work/now.png"
  [ "$(compare -metric AE "$work/before.png" "$work/now.png" null: 2>&1)" = 0 ]
}
shot "$work/before.png"
xdotool windowminimize --sync "$win"
wmctrl -i -a "$win"
wait_for same_shot
wmctrl -i -r "$win" -b add,maximized_vert,maximized_horz
expect_frame "$win" "$(work_area)" "maximized"
wmctrl -i -r "$win" -b remove,maximized_vert,maximized_horz
wait_for same_shot

# Whether a dialog's frame is centred on a frame ("left top width height"),
# within a pixel; on the main window's frame unless told.
centred_on_window() {
  local dl dt dw dh wl wt ww wh
  read -r wl wt ww wh <<<"${2:-$(frame_of "$win")}"
  read -r dl dt dw dh <<<"$(frame_of "$1")"
  frames_match "$((dl + dw / 2)) $((dt + dh / 2)) 0 0" "$((wl + ww / 2)) $((wt + wh / 2)) 0 0"
}

# The options dialog: no minimize or maximize button, its frame centred on the
# window's frame.
xdotool windowfocus --sync "$win"
xdotool key --clearmodifiers alt+o
dialog=$(window_named '^オプション設定$')
actions=$(xprop -id "$dialog" _NET_WM_ALLOWED_ACTIONS)
# Openbox gives every window a minimize button whatever its hints ask.
forbidden='MINIMIZE|MAXIMIZE'
[ "$wm" = openbox ] && forbidden=MAXIMIZE
! grep -qE "$forbidden" <<<"$actions" || fail "$wm: the options dialog may be minimized or maximized: $actions"
wait_for centred_on_window "$dialog"
import -window root "$out/options-$wm.png"
xdotool key --clearmodifiers Escape
wait_for bash -c "! xdotool search --onlyvisible --name '^オプション設定\$'"

# A message box with a long text: centred on the window's frame too; the
# picture shows its lines broken between words. The settings file is in
# code page 932.
printf '[KOLVEN]\r\nCALENDER=/opt/カレンダー/予定表示プログラム/bin/calendar-for-the-family --today\r\n' \
  | iconv -f UTF-8 -t CP932 >"$ini"
xdotool windowfocus --sync "$win"
xdotool key --clearmodifiers alt+c
message=$(window_named '^Kolven$')
wait_for centred_on_window "$message"
import -window root "$out/long-message-$wm.png"
xdotool windowfocus --sync "$message"
xdotool key --clearmodifiers Return
wait_for bash -c "! xdotool search --onlyvisible --name '^Kolven\$'"

# Closing with an unsaved edit asks in Japanese; the picture shows the box.
xdotool windowfocus --sync "$win"
xdotool key --clearmodifiers alt+e
wait_for bash -c "xdotool key --clearmodifiers ctrl+a ctrl+c; xclip -selection clipboard -o | grep -q '^@10,2'"
xdotool type "x"
wmctrl -i -c "$win"
question=$(window_named '^Kolven$')
wait_for centred_on_window "$question"
import -window root "$out/unsaved-question-$wm.png"
xdotool windowfocus --sync "$question"
xdotool key --clearmodifiers alt+n
wait_for bash -c "! kill -0 $pid"
pid=
[ "$(od -c "$dat")" = "$data_before" ] || fail "$wm: answering No saved: $(od -c "$dat")"

# A box shown at start, before the window is mapped, is centred where the
# window then opens: a damaged header, then a file over the size limit,
# after which the program ends.
start_past_a_box() {
  local box deadline=$((SECONDS + 10))
  "$work/program/kolven" "$work/data" &
  pid=$!
  box=$(window_named '^Kolven$')
  until centred_on_window "$box" "$placed"; do
    ((SECONDS < deadline)) || fail "$wm, $1: the box's frame $(frame_of "$box") is not centred on $placed"
    sleep 0.05
  done
  xdotool windowfocus --sync "$box"
  xdotool key --clearmodifiers Return
}
settings ''
placed="391 397 497 231"
printf '@x\r\n1 rent\r\n' >"$dat"
start_past_a_box "a damaged header"
win=$(window_named "^${KOLVEN_CAPTION//./\\.}\$")
expect_frame "$win" "$placed" "the window after the box"
quit
head -c $((8 * 1024 * 1024 + 1)) /dev/zero | tr '\0' 'x' >"$dat"
start_past_a_box "a file over the size limit"
wait_for bash -c "! kill -0 $pid"
pid=

echo "window under $wm passed; pictures in $out"
