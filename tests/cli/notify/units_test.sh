#!/usr/bin/env bash
# Installs the build into a temporary prefix: the systemd user units must
# land in lib/systemd/user, the service must run the kolven-cli installed
# there, and systemd must read both units without a complaint.
# Usage: units_test.sh BUILD_FOLDER
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$1" --prefix "$prefix" >/dev/null
units=$prefix/lib/systemd/user
for f in kolven-notify.service kolven-notify.timer; do
  [ -f "$units/$f" ] || fail "the install lacks lib/systemd/user/$f"
done
grep -qx "ExecStart=$prefix/bin/kolven-cli notify" "$units/kolven-notify.service" ||
  fail "the service runs $(grep '^ExecStart=' "$units/kolven-notify.service")"
grep -qx 'OnCalendar=\*-\*-\* 08:00' "$units/kolven-notify.timer" || fail "the timer does not run every morning"

if ! command -v systemd-analyze >/dev/null; then
  echo "systemd-analyze is missing: the units were not verified"
  exit 77
fi
# A user manager wants a runtime folder of its own.
mkdir -m 700 "$work/runtime"
out=$(XDG_RUNTIME_DIR=$work/runtime systemd-analyze verify --user "$units/kolven-notify.service" "$units/kolven-notify.timer" 2>&1) ||
  fail "systemd-analyze verify: $out"
[ -z "$out" ] || fail "systemd-analyze verify: $out"
echo "units installed and verified"
