#!/usr/bin/env bash
# The window on a Wayland compositor, sway without a screen, which places
# every window itself and sizes the ones it tiles: the remembered place is
# left as it was and a place never read is never written; a tile's size,
# also once another window halves it, is never written as the user's; a
# remembered size larger than the screen opens within it and is kept; a
# floating window opens at the size remembered.
# Usage: wayland.sh KOLVEN QT_PLATFORM_PLUGIN_FOLDER
# Exits 77 (skipped) where sway, wtype or Qt's Wayland plugin is missing.
set -euo pipefail

kolven=$1
plugins=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

for tool in sway swaymsg wtype python3; do
  command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done
compgen -G "$plugins/libqwayland-*.so" >/dev/null || { echo "Qt's Wayland plugin missing: skipped"; exit 77; }

make_work
mkdir -p "$work/program" "$work/data" "$work/home" "$work/runtime"
chmod 711 "$work"
chmod 700 "$work/runtime"
cp "$kolven" "$work/program/kolven"
printf 'xwayland disable\noutput HEADLESS-1 resolution 1280x1024\n' >"$work/sway.conf"
chmod 644 "$work/sway.conf"

# sway refuses to run as root; then it runs as nobody, and the program, as
# root, still reaches its socket.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$work/runtime"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
export XDG_RUNTIME_DIR=$work/runtime WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman
HOME=$work/home "${as_user[@]}" sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
sway_pid=$!
trap 'kill "$sway_pid" 2>/dev/null || true; end_work' EXIT
sway_ready() {
  compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" && [ -S "$XDG_RUNTIME_DIR/wayland-1" ]
}
wait_for sway_ready
SWAYSOCK=$(compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock")
export SWAYSOCK WAYLAND_DISPLAY=wayland-1 QT_QPA_PLATFORM=wayland

# A headless sway has no keyboard of its own, and each wtype's keyboard goes
# away when it ends: a client that binds the keyboard only after the keys
# were sent never gets them. A virtual keyboard kept for the whole run gives
# every program started below its keyboard from the start.
wtype -s 3600000 &
keyboard_pid=$!
trap 'kill "$keyboard_pid" "$sway_pid" 2>/dev/null || true; end_work' EXIT
has_keyboard() {
  swaymsg -t get_inputs | grep -q '"type": "keyboard"'
}
wait_for has_keyboard
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share LANG=ja_JP.UTF-8
ini=$XDG_CONFIG_HOME/kolven/KOLVEN.INI
mkdir -p "$(dirname "$ini")"
printf '@10,2\r\n1 rent\r\n' >"$work/data/KOLVEN.DAT"

# The inside of the window of the program started last ($pid) as sway has
# it, "width height", and "focused" when it has the keyboard; nothing before
# it shows.
window_state() {
  swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("pid") == int(sys.argv[1]) and node.get("visible"):
        print(node["window_rect"]["width"], node["window_rect"]["height"], "focused" if node["focused"] else "")
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' "$pid"
}
inside() {
  window_state | cut -d' ' -f1,2
}
focused() {
  [[ $(window_state) == *focused ]]
}
inside_is() {
  [ "$(inside)" = "$1" ]
}
shown() {
  [ -n "$(inside)" ]
}

start() {
  printf '[KOLVEN]\r\n%b' "$1" >"$ini"
  "$work/program/kolven" "$work/data" 2>>"$work/kolven.log" &
  pid=$!
  wait_for shown
}

# Alt+Q, once sway has given the window the keyboard. A keyboard stays on
# the seat for the whole run (below), so the program has bound it before
# its window shows, sway sends it the focus before it reports it, and the
# keys typed after that reach it in order. Typed once: a press that does not
# end the program is a fault, not a moment to wait out.
quit() {
  wait_for focused
  wtype -M alt q -m alt
  wait_for bash -c "! kill -0 $pid"
  wait "$pid" || fail "kolven ended with status $?"
  pid=
}

places() {
  tr -d '\r' <"$ini" | grep -E '^(TOP|LEFT)=' | tr '\n' ' ' || true
}
sizes() {
  tr -d '\r' <"$ini" | grep -E '^(WIDTH|HEIGHT)=' | tr '\n' ' ' || true
}

# The remembered place is not applied, so quitting leaves it as it was.
start 'LASTSIZE=1\r\nPOSITION=1\r\nWIDTH=6000\r\nHEIGHT=3000\r\nTOP=1500\r\nLEFT=3000\r\n'
quit
[ "$(places)" = "TOP=1500 LEFT=3000 " ] || fail "quitting changed the remembered place: $(places)"
# sway tiles the window: the size it chose is not the user's, and the
# remembered one is written back as it was.
[ "$(sizes)" = "WIDTH=6000 HEIGHT=3000 " ] || fail "quitting an unresized window changed the remembered size: $(sizes)"

# Another window halves the tile: sway's new size is not the user's either.
start 'LASTSIZE=1\r\nWIDTH=9000\r\nHEIGHT=4500\r\n'
read -r w _ <<<"$(inside)"
first=$pid
mkdir -p "$work/other"
"$work/program/kolven" "$work/other" 2>>"$work/kolven.log" &
pid=$!
wait_for shown
other=$pid
pid=$first
halved() {
  read -r now _ <<<"$(inside)"
  ((now < w))
}
wait_for halved
swaymsg "[pid=$pid] focus" >/dev/null
quit
kill "$other"
wait "$other" || true
[ "$(sizes)" = "WIDTH=9000 HEIGHT=4500 " ] || fail "a tile halved by another window was written as the user's size: $(sizes)"

# A place never read is never written.
start 'POSITION=1\r\n'
quit
[ "$(places)" = "" ] || fail "a place the program never knew was written: $(places)"

# Larger than the screen: within it, and the size is still the one remembered.
start 'LASTSIZE=1\r\nWIDTH=40000\r\nHEIGHT=30000\r\n'
read -r w h <<<"$(inside)"
((w <= 1280 && h <= 1024)) || fail "a remembered 40000 x 30000 opened at $w x $h, larger than the 1280 x 1024 screen"
quit
[ "$(sizes)" = "WIDTH=40000 HEIGHT=30000 " ] || fail "a size shrunk to the screen was written as the user's: $(sizes)"

# A window sway floats opens at the size remembered, written back as read.
swaymsg "for_window [title=\"$KOLVEN_CAPTION\"] floating enable" >/dev/null
start 'LASTSIZE=1\r\nWIDTH=6000.5\r\nHEIGHT=3000\r\n'
inside_is "400 200" || fail "a floating window remembered at 400 x 200 opened at $(inside)"
quit
[ "$(sizes)" = "WIDTH=6000.5 HEIGHT=3000 " ] || fail "a floating window left alone wrote $(sizes)"

echo "window under sway passed"
