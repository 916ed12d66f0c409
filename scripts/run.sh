#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the program and starts it.
# Arguments are passed to kolven (a data folder, for example).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
bash scripts/build.sh -DBUILD_TESTING=OFF
# The same rule as the program's: a named folder, else the program's own
# folder when it already holds a data file, else the per-user data folder.
if [ $# -gt 0 ]; then
  folder="$*"
elif [ -f build/bin/KOLVEN.DAT ]; then
  folder=$PWD/build/bin
else
  folder=${XDG_DATA_HOME:-$HOME/.local/share}/kolven
fi
echo "Kolven keeps its data in $folder/KOLVEN.DAT"
exec build/bin/kolven "$@"
