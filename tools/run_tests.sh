#!/usr/bin/env bash
# Installs what the build needs, builds the checking tree (clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, with the benchmarks and the fuzz targets) and runs every test, runs
# each benchmark once on small inputs, then builds the programs with thread tests under
# ThreadSanitizer and runs those (CTest label "threads"). Arguments go to the main ctest run. Prints
# the time of each phase.
#   tools/run_tests.sh [ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/phases.sh
if [ -z "${Y_PHASE_SUMMARY_BY_CALLER:-}" ]; then
  trap phase_summary EXIT
fi

phase "packages (tests)" install_missing_packages "${check_tree_packages[@]}" "${test_packages[@]}"

# Tests and benchmarks: the checking tree (AddressSanitizer and UndefinedBehaviorSanitizer).
phase "configure asan" configure_check_tree
phase "build asan" cmake --build "$check_tree" -j "$build_jobs"
# Fewer tests than cores at once (tools/phases.sh tells why): more made the run costlier, and from
# one per core on also longer.
# The generated install definitions run from a fixed seed and from one drawn from the commit,
# which the test prints.
if commit=$(git rev-parse --short=7 HEAD 2>/dev/null); then
  export Y_GENERATED_DRAWN_SEED=$((16#$commit))
fi
phase "tests asan" ctest --test-dir "$check_tree" --output-on-failure -j "$test_jobs" "$@"

# Each benchmark once on small inputs: it must finish, and a sanitizer report there is a fault.
smoke_benchmarks() {
  local b failed=()
  for b in "$check_tree"/bin/*_bench; do
    [ -x "$b" ] || continue
    echo "== smoke: $b"
    Y_BENCH_SMALL=1 LSAN_OPTIONS="suppressions=$PWD/tools/benchmarks.lsan.supp" \
      "$b" --benchmark_min_time=0.01 >/dev/null || failed+=("$(basename "$b")")
  done
  if [ ${#failed[@]} -gt 0 ]; then
    echo "== benchmarks that failed: ${failed[*]}"
    return 1
  fi
}
phase "benchmarks smoke (asan)" smoke_benchmarks

# Thread tests again under ThreadSanitizer: only the programs that hold labelled suites are built.
# The build tools, which run no threads, come from the checking tree.
phase "configure tsan" env CC=clang CXX=clang++ cmake -S . -B build-tsan -G Ninja -DY_TSAN=ON -DY_SANITIZE=OFF -DY_UNITY_BATCH=8 \
  -DY_BENCHMARKS=OFF -DY_TOOLS_DIR="$PWD/$check_tree/bin" -DPython3_EXECUTABLE="$python_interpreter" >/dev/null
phase "build tsan" cmake --build build-tsan -j "$build_jobs"
phase "tests tsan (label threads)" ctest --test-dir build-tsan -L threads --output-on-failure -j "$test_jobs"
