#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and runs every test:
# the normal build, then the whole suite again with AddressSanitizer and
# UndefinedBehaviorSanitizer, then the data file fuzzer for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
stage() { echo "== $1 (${SECONDS}s so far)"; }

stage "packages"
bash scripts/install-deps.sh test

stage "build and tests"
bash scripts/build.sh -DBUILD_TESTING=ON
ctest --test-dir build --output-on-failure --parallel "$(nproc)"

stage "sanitizer build and tests"
# Debug compiles faster than an optimized build, and the tests are small.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DKOLVEN_SANITIZE=ON >/dev/null
cmake --build build-asan --parallel "$(nproc)"
# Any report aborts the program, so the test that meets it fails. Qt and its
# libraries are not instrumented; the leaks known in them are suppressed.
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1:detect_leaks=1 \
UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1 \
LSAN_OPTIONS=suppressions=$PWD/tests/fuzz/lsan.supp:print_suppressions=0 \
  ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)" -E '^e2e_(window_|wayland)'
# The window manager and Wayland tests are left out above: they time how the
# window settles under a window manager or compositor, which the sanitizers
# slow several times over; the plain build runs them, and the first-day test
# runs the instrumented program under X all the same. (Under Wayland the
# sanitizer also reports leaks inside libwayland-client and Qt's xdg-shell
# plugin, not in Kolven.)

stage "fuzzer"
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DKOLVEN_FUZZ=ON >/dev/null
cmake --build build-fuzz --parallel "$(nproc)" --target datafile_fuzz
ctest --test-dir build-fuzz --output-on-failure

stage "done"
