#!/usr/bin/env bash
# Runs a command on the current X display under a window manager, started
# here and stopped afterwards. Usage: with_wm.sh WM COMMAND...
# WM is openbox, jwm, metacity, xfwm4 or none (the bare X server). The tests
# run under openbox and jwm; metacity and xfwm4, which pull in many packages,
# are there for checks by hand once they are installed.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

wm=$1
shift
case $wm in
  none) exec "$@" ;;
  openbox) openbox --sm-disable >/dev/null 2>&1 & ;;
  metacity) metacity --sm-disable >/dev/null 2>&1 & ;;
  # xfwm4 reads its settings through xfconf, on a session bus.
  xfwm4) dbus-run-session xfwm4 --compositor=off --sm-client-disable >/dev/null 2>&1 & ;;
  # Without the tray of its default setup, which keeps windows off the
  # bottom of the screen where the placement tests put them.
  jwm)
    jwmrc=$(mktemp)
    echo '<?xml version="1.0"?><JWM></JWM>' >"$jwmrc"
    jwm -f "$jwmrc" >/dev/null 2>&1 &
    ;;
  *) fail "unknown window manager: $wm" ;;
esac
wm_pid=$!
trap 'kill "$wm_pid" 2>/dev/null || true; rm -f "${jwmrc:-}"' EXIT

# The manager is ready once the root window names its check window.
wm_ready() {
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}
wait_for wm_ready
"$@"
