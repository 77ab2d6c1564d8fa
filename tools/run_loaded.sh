#!/usr/bin/env bash
# Runs the checking tree's tests with two busy processes per core beside them, to find tests that
# pass only on an idle machine (a time-out that a test's own server must beat, a wait with no
# order). CI does not run it. It runs the suite of tools/run_tests.sh: the same packages, the tree
# built from this checkout first, and the X11 tests failing rather than skipped when their Xvfb
# server does not start, as under CI. Arguments go to ctest, for example -R '^windowing\.';
# Y_LOADED_RUNS sets how many runs in a row (3), and the first failed run ends it. Each run prints
# its time and the load average at its start and end.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/phases.sh

install_missing_packages "${check_tree_packages[@]}" "${test_packages[@]}"
configure_check_tree
cmake --build "$check_tree" -j "$build_jobs"
export CI=true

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

load() { cut -d' ' -f1 /proc/loadavg; }
runs=${Y_LOADED_RUNS:-3}
for ((run = 1; run <= runs; run++)); do
  echo "== run $run of $runs, load $(load)"
  start=$SECONDS
  status=0
  ctest --test-dir "$check_tree" --output-on-failure -j "$test_jobs" "$@" || status=$?
  echo "== run $run of $runs: $((SECONDS - start)) s, load $(load), $([ $status -eq 0 ] && echo passed || echo failed)"
  [ $status -eq 0 ] || exit $status
done
