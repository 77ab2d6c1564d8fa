#!/usr/bin/env bash
# Runs the checking tree's tests with two busy processes per core beside them, to find tests that
# pass only on an idle machine (a time-out that a test's own server must beat, a wait with no
# order). CI does not run it. The tree must be built (tools/run_tests.sh does that). Arguments go to
# ctest, for example -R '^windowing\.'; Y_LOADED_RUNS sets how many runs in a row (3), and the
# first failed run ends it.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/phases.sh

busy=()
stop_busy() {
  local pid
  for pid in "${busy[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  wait "${busy[@]}" 2>/dev/null || true
}
trap stop_busy EXIT

for ((i = 0; i < 2 * $(nproc); i++)); do
  (while :; do :; done) &
  busy+=($!)
done

runs=${Y_LOADED_RUNS:-3}
for ((run = 1; run <= runs; run++)); do
  echo "== run $run of $runs, load $(cut -d' ' -f1 /proc/loadavg)"
  ctest --test-dir "$check_tree" --output-on-failure -j "$test_jobs" "$@"
done
