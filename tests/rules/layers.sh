#!/usr/bin/env bash
# Fails, naming each place, where a source file outside files/platform/
# includes a header of the system's own calls, or where any source file
# includes another by a relative path that climbs out of its folder
# ("../"), which would pass the wall between the layers unseen.
set -euo pipefail
cd "$1"
product=(files schedule settings wording app cli)
status=0

system=$(grep -rnE --include='*.cpp' --include='*.h' \
  '^#include <(unistd|fcntl|pwd|grp|dlfcn|signal|io|windows|sys/[a-z_]+)\.h>|^#include <csignal>' \
  "${product[@]}" | grep -v '^files/platform/' || true)
if [ -n "$system" ]; then
  echo "System calls belong in files/platform/ (one file per concern); found elsewhere:"
  echo "$system"
  status=1
fi

climbing=$(grep -rnE --include='*.cpp' --include='*.h' '^#include "\.\./' "${product[@]}" || true)
if [ -n "$climbing" ]; then
  echo "Headers are included from the include roots the targets give, never by a path out of a folder:"
  echo "$climbing"
  status=1
fi
exit $status
