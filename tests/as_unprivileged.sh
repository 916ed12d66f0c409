#!/usr/bin/env bash
# Runs a test command as a user that file permissions hold for: as is for
# an ordinary user, as "nobody" when run by root (root may write anywhere).
# Exits 77, which the tests take as skipped, when "nobody" cannot reach the
# command (a build inside a private folder).
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  exec "$@"
fi
as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/tmp)
if ! "${as_nobody[@]}" test -x "$1"; then
  echo "nobody cannot run $1: skipped"
  exit 77
fi
exec "${as_nobody[@]}" "$@"
