#!/usr/bin/env bash
# The measuring run of the benchmarks (by hand, not in CI): optimised, without sanitizers, full
# input sizes. Arguments go to each benchmark program (e.g. --benchmark_filter=Blend).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD"
# The build folder is not part of what a result depends on (debug information would add it).
export CCACHE_NOHASHDIR=true
# Keyed by the compiler's list of included files: a miss costs no extra preprocessing run.
export CCACHE_DEPEND=true
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DY_SANITIZE=OFF -DY_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc)"
for b in build-bench/bin/*_bench; do
  [ -x "$b" ] || continue
  echo "== $b"
  "$b" "$@"
done
