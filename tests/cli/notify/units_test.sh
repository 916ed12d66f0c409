#!/usr/bin/env bash
# Installs the build into a temporary prefix: the systemd user units must
# land in lib/systemd/user, the services must run the kolven-cli installed
# there, the vdir service's commands must mirror a data file and leave
# vdirsyncer alone where it is not set up, and systemd must read every unit
# without a complaint.
# Usage: units_test.sh BUILD_FOLDER
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$1" --prefix "$prefix" >/dev/null
units=$prefix/lib/systemd/user
all_units="kolven-notify.service kolven-notify.timer kolven-vdir.service kolven-vdir.path kolven-vdir.timer"
for f in $all_units; do
  [ -f "$units/$f" ] || fail "the install lacks lib/systemd/user/$f"
done
grep -qx "ExecStart=$prefix/bin/kolven-cli notify" "$units/kolven-notify.service" ||
  fail "the service runs $(grep '^ExecStart=' "$units/kolven-notify.service")"
grep -qx 'OnCalendar=\*-\*-\* 08:00' "$units/kolven-notify.timer" || fail "the timer does not run every morning"
grep -qx 'PathChanged=%h/.local/share/kolven/KOLVEN.DAT' "$units/kolven-vdir.path" ||
  fail "the path unit does not watch the data file"

# The vdir service's commands, as systemd would run them for a user whose
# home is home: %h is the home, $$ a $ for the shell.
home=$work/home
mkdir -p "$home/.local/share/kolven"
printf '@10,2\r\n2001/8/5 x\r\n' >"$home/.local/share/kolven/KOLVEN.DAT"
command_of() { grep "^$1=" "$units/kolven-vdir.service" | cut -d= -f2- | sed "s|%h|$home|g; s|\\\$\\\$|\$|g"; }
(cd "$home" && env HOME="$home" XDG_DATA_HOME="$home/.local/share" bash -c "$(command_of ExecStart)") >/dev/null ||
  fail "the vdir service's ExecStart failed"
ls "$home/.local/share/kolven/calendar/"*@kolven.ics >/dev/null 2>&1 || fail "the vdir service mirrored nothing"
env HOME="$home" XDG_CONFIG_HOME="$home/.config" bash -c "$(command_of ExecStartPost)" ||
  fail "the vdir service's sync step fails without a vdirsyncer configuration"

if ! command -v systemd-analyze >/dev/null; then
  echo "systemd-analyze is missing: the units were not verified"
  exit 77
fi
# A user manager wants a runtime folder of its own.
mkdir -m 700 "$work/runtime"
out=$(XDG_RUNTIME_DIR=$work/runtime systemd-analyze verify --user $(for f in $all_units; do echo "$units/$f"; done) 2>&1) ||
  fail "systemd-analyze verify: $out"
[ -z "$out" ] || fail "systemd-analyze verify: $out"
echo "units installed and verified"
