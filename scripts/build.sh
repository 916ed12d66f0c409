#!/usr/bin/env bash
# Configures and builds the project in build/ (the dev preset); arguments
# are passed to the configure step (-DBUILD_TESTING=OFF, for example).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev "$@" >/dev/null
cmake --build --preset dev --parallel "$(nproc)"
