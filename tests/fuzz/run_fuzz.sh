#!/usr/bin/env bash
# Runs the fuzzer from the seed corpus for a number of seconds. New inputs go
# to a temporary folder, never into the seed corpus; an input that fails is
# kept in the artifact folder and printed in hex for a reproducer.
# Usage: run_fuzz.sh FUZZER SEED_CORPUS ARTIFACT_FOLDER SECONDS
set -euo pipefail
fuzzer=$1 seeds=$2 artifacts=$3 seconds=$4

# Clean-up syncs the files it writes; in memory that costs no disk time.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts"
rm -f "$artifacts"/crash-* "$artifacts"/leak-* "$artifacts"/timeout-* "$artifacts"/oom-* "$artifacts"/slow-unit-*

# Any sanitizer report ends the run with an error.
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:print_stacktrace=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:abort_on_error=1:print_stacktrace=1}

status=0
"$fuzzer" -max_len=4096 -timeout=1 -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$work" "$seeds" || status=$?

for f in "$artifacts"/*; do
  [ -f "$f" ] || continue
  echo "failing input $f: $(od -An -v -tx1 "$f" | tr -d ' \n')"
  echo "reproduce with: $fuzzer -timeout=1 $f"
  [ "$status" -ne 0 ] || status=1
done
exit "$status"
