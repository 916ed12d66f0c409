#!/usr/bin/env bash
# What a screen reader hears of the window, read over AT-SPI as Orca reads
# it: the main window a frame named by its caption, the schedule's text box
# named, the hidden sorted list not there at all, the options dialog's
# command box named by its label, and the month calendar a frame whose day
# cells say their date and marks and whose day's entries a focusable box
# describes. Skips (77) where no AT-SPI reader can run.
# Usage: accessibility.sh KOLVEN PYTHON   (PYTHON: one that imports pyatspi)
set -euo pipefail

kolven=$1
python=$2
here=$(cd "$(dirname "$0")" && pwd)

skip() {
  echo "SKIP: $*"
  exit 77
}
[ -n "$python" ] && "$python" -c 'import pyatspi' 2>/dev/null || skip "no Python with pyatspi (Debian: python3-pyatspi)"
command -v dbus-run-session >/dev/null || skip "no dbus-run-session (Debian: dbus)"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "no accessibility bus (Debian: at-spi2-core)"

if [ -z "${KOLVEN_E2E_INNER:-}" ]; then
  export KOLVEN_E2E_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" dbus-run-session -- bash "$here/$(basename "$0")" "$@"
fi

. "$here/lib.sh"
make_work
mkdir -p "$work/data" "$work/home"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share LANG=ja_JP.UTF-8
printf '@10,2\r\n1 rent\r\n' >"$work/data/KOLVEN.DAT"

# Qt offers its widgets over AT-SPI only when asked to, as a desktop with a
# screen reader asks.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$kolven" "$work/data" &
pid=$!
"$python" "$here/atspi_reader.py" "$KOLVEN_CAPTION"
echo "the window read over AT-SPI as expected"
