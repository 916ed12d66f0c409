#!/usr/bin/env bash
# Runs a test command as a user that file permissions hold for: as is for
# an ordinary user, as "nobody" when run by root (root may write anywhere).
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  exec "$@"
fi
exec setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/tmp "$@"
