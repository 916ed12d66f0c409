#!/usr/bin/env bash
# Installs the build into a temporary prefix: the systemd user units must
# land in lib/systemd/user, the services must run the kolven-cli installed
# there, the vdir service's commands must make the vdir before there is a
# data file, mirror one, sync Kolven's vdirsyncer pair alone and leave
# vdirsyncer alone where that pair is not set up, and systemd must read
# every unit without a complaint.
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
mkdir -p "$home"
vdir=$home/.local/share/kolven-vdir
command_of() { grep "^$1=" "$units/kolven-vdir.service" | cut -d= -f2- | sed "s|%h|$home|g; s|\\\$\\\$|\$|g"; }
run_start() { (cd "$home" && env HOME="$home" XDG_DATA_HOME="$home/.local/share" bash -c "$(command_of ExecStart)") >/dev/null 2>&1; }
# The first day: Kolven has not run, so there is no data file yet.
run_start || fail "the vdir service's ExecStart fails before there is a data file"
[ -d "$vdir" ] || fail "the vdir service did not make $vdir"
mkdir -p "$home/.local/share/kolven"
printf '@10,2\r\n2001/8/5 x\r\n' >"$home/.local/share/kolven/KOLVEN.DAT"
run_start || fail "the vdir service's ExecStart failed"
ls "$vdir/"*@kolven.ics >/dev/null 2>&1 || fail "the vdir service mirrored nothing"

# A vdirsyncer that tells how it was called.
mkdir -p "$work/bin" "$home/.config/vdirsyncer"
printf '#!/bin/sh\necho "$*" >>"%s"\n' "$work/synced" >"$work/bin/vdirsyncer"
chmod +x "$work/bin/vdirsyncer"
run_post() { env PATH="$work/bin:$PATH" HOME="$home" XDG_CONFIG_HOME="$home/.config" bash -c "$(command_of ExecStartPost)"; }
run_post || fail "the vdir service's sync step fails without a vdirsyncer configuration"
printf '[pair calendars]\na = "x"\n' >"$home/.config/vdirsyncer/config"
run_post || fail "the vdir service's sync step fails without Kolven's pair"
[ ! -e "$work/synced" ] || fail "the vdir service synced the user's other pairs: $(cat "$work/synced")"
printf '[pair kolven]\na = "kolven_local"\n' >>"$home/.config/vdirsyncer/config"
run_post || fail "the vdir service's sync step failed"
[ "$(cat "$work/synced" 2>/dev/null)" = "sync kolven" ] || fail "the vdir service ran vdirsyncer $(cat "$work/synced" 2>/dev/null)"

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
