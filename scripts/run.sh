#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the program and starts it.
# Arguments are passed to kolven (a data folder, for example).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
bash scripts/build.sh -DBUILD_TESTING=OFF
exec build/bin/kolven "$@"
