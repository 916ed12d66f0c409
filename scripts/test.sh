#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and runs every test, as
# CI does: the normal build, then the whole suite again with
# AddressSanitizer and UndefinedBehaviorSanitizer, with the data file fuzzer
# running for a bounded time beside it (the ci, asan and fuzz presets).
#
# test.sh --quick builds only the normal build and runs its fast tests (the
# quick preset: labels unit, widget and cli, less slow), for a loop of a
# minute or so while changing the code.
set -euo pipefail
cd "$(dirname "$0")/.."
stage() { echo "== $1 (${SECONDS}s so far)"; }
jobs=$(nproc)

case "${1:-}" in
  "") quick=false ;;
  --quick) quick=true ;;
  *) echo "usage: bash scripts/test.sh [--quick]" >&2; exit 2 ;;
esac

stage "packages"
bash scripts/install-deps.sh test

stage "build and tests"
if $quick; then
  bash scripts/build.sh
  ctest --preset quick --parallel "$jobs"
  stage "done"
  exit 0
fi
# The build CI makes: the dev build with warnings as errors, in build-ci/.
cmake --preset ci >/dev/null
cmake --build --preset ci --parallel "$jobs"
ctest --preset ci --parallel "$jobs"

stage "sanitizer and fuzzer builds"
cmake --preset asan >/dev/null
cmake --build --preset asan --parallel "$jobs"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel "$jobs"

stage "sanitizer tests, the fuzzer beside them"
# The fuzzer runs on one core for its ninety seconds while the sanitizer
# tests run: none of those times anything, so they may share the cores.
fuzz_log=build-fuzz/fuzz-run.log
ctest --preset fuzz >"$fuzz_log" 2>&1 &
fuzzer=$!
trap 'kill "$fuzzer" 2>/dev/null || true' EXIT
# The preset leaves out the tests labelled timing: they time how the window
# settles under a window manager or compositor, which the sanitizers slow
# several times over; the plain build runs them, and the first-day test runs
# the instrumented program under X all the same. (Under Wayland the sanitizer
# also reports leaks inside libwayland-client and Qt's xdg-shell plugin, not
# in Kolven.) It leaves out the package tests too: an instrumented build is
# never packaged or installed as a package. And it leaves out the export's
# comparisons with other calendar readers (label readers), which start the
# program for each of a thousand days to check the export's logic.
sanitizer_status=0
ctest --preset asan --parallel "$jobs" || sanitizer_status=$?
fuzz_status=0
wait "$fuzzer" || fuzz_status=$?
trap - EXIT
echo "== fuzzer"
cat "$fuzz_log"
[ "$sanitizer_status" -eq 0 ] && [ "$fuzz_status" -eq 0 ]

stage "done"
