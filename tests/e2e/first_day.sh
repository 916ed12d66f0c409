#!/usr/bin/env bash
# A user's first day with the real program on a real X server: first start,
# two entries typed and saved, the options dialog, quit, and a second start.
# Usage: first_day.sh KOLVEN KOLVEN_CLI OUTPUT_FOLDER
set -euo pipefail

kolven=$1
cli=$2
out=$3

if [ -z "${KOLVEN_E2E_INNER:-}" ]; then
  export KOLVEN_E2E_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$0" "$@"
fi

. "$(dirname "$0")/lib.sh"
make_work

# A copy of the program without files beside it keeps its settings in the
# per-user configuration folder.
mkdir -p "$work/program" "$work/data" "$work/home" "$out"
cp "$kolven" "$work/program/kolven"
# A UTF-8 locale, as every desktop session has: in the POSIX locale (a login
# without LANG) the program's Japanese window titles are not found by name.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share LANG=C.UTF-8
ini=$XDG_CONFIG_HOME/kolven/KOLVEN.INI
dat=$work/data/KOLVEN.DAT

start() {
  "$work/program/kolven" "$work/data" &
  pid=$!
  win=$(window_named "^${KOLVEN_CAPTION//./\\.}\$")
  xdotool windowfocus --sync "$win"
}

window_text() {
  xdotool key --clearmodifiers ctrl+a ctrl+c
  xclip -selection clipboard -o
}

text_is() {
  [ "$(window_text)" = "$1" ]
}

file_is() {
  cmp -s "$1" <(printf '%b' "$2")
}

quit() {
  xdotool key --clearmodifiers alt+q
  wait_for bash -c "! kill -0 $pid"
  wait "$pid" || fail "kolven ended with status $?"
  pid=
}

# First start: the data file is created and the window says so.
start
wait_for file_is "$dat" '@10,2\r\n'
wait_for text_is "$dat を作成しました。
編集ボタンを押してデータを作成してください。"

# Edit mode puts the caret on an empty line after the header.
today_day=$(date +%-d)
soon=$(date -d '+3 days' +%Y/%-m/%-d)
xdotool key --clearmodifiers alt+e
xdotool type --delay 20 "$today_day rent"
xdotool key Return
xdotool type --delay 20 "$soon dentist"
xdotool key --clearmodifiers alt+s
wait_for file_is "$dat" "@10,2\r\n$today_day rent\r\n$soon dentist\r\n\r\n"

# The view lists both, as kolven-cli prints it for the same day.
expected_view=$("$cli" show "$work/data")
wait_for text_is "$expected_view"
grep -q ' rent$' <<<"$expected_view" || fail "the view lacks the monthly entry: $expected_view"
grep -q '  3 dentist$' <<<"$expected_view" || fail "the view lacks the one-off entry: $expected_view"

# Options: tick "remember size" and confirm.
xdotool windowsize --sync "$win" 720 420
xdotool key --clearmodifiers alt+o
dialog=$(window_named '^オプション設定$')
xdotool mousemove --window "$dialog" 22 16 click 1
xdotool key --clearmodifiers Return
wait_for bash -c "! xdotool search --onlyvisible --name '^オプション設定\$'"
grep -q '^LASTSIZE=1' "$ini" || fail "LASTSIZE was not stored: $(cat "$ini")"
eval "$(xdotool getwindowgeometry --shell "$win")"
first_size="${WIDTH}x${HEIGHT}"
quit

grep -q '^WIDTH=[0-9]' "$ini" || fail "the width was not stored: $(cat "$ini")"
grep -q '^HEIGHT=[0-9]' "$ini" || fail "the height was not stored: $(cat "$ini")"
grep -q '^WINDOW=NORMAL' "$ini" || fail "the window state was not stored: $(cat "$ini")"

# Second start: same size, same schedule.
start
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "${WIDTH}x${HEIGHT}" = "$first_size" ] || fail "second start opened at ${WIDTH}x${HEIGHT}, not $first_size"
wait_for text_is "$expected_view"
xdotool key --clearmodifiers ctrl+Home
import -window "$win" "$out/kolven-view.png"
quit

echo "first day passed; screenshot in $out/kolven-view.png"
