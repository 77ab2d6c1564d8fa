#!/usr/bin/env bash
# Installs what the build needs, builds the test tree (AddressSanitizer and
# UndefinedBehaviorSanitizer, with the benchmarks) and runs every test, runs each benchmark once on
# small inputs, then builds the programs with thread tests under ThreadSanitizer and runs those
# (CTest label "threads"). Arguments go to the main ctest run. Prints the time of each phase.
#   tools/run_tests.sh [ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/phases.sh
if [ -z "${Y_PHASE_SUMMARY_BY_CALLER:-}" ]; then
  trap phase_summary EXIT
fi

packages=(cmake ninja-build g++ ccache python3 pkg-config bzip2 openssl
          libgtest-dev libgmock-dev libbenchmark-dev
          zlib1g-dev libbz2-dev libpng-dev libfreetype-dev libssl-dev
          libxml2-dev libpixman-1-dev libcairo2-dev libfftw3-dev fonts-dejavu-core desktop-file-utils curl
          libflac-dev libmpg123-dev sox flac lame)
phase "packages (tests)" install_missing_packages "${packages[@]}"

jobs=$(nproc)

# Tests and benchmarks: one tree, AddressSanitizer and UndefinedBehaviorSanitizer.
phase "configure asan" cmake -S . -B build -G Ninja -DY_BENCHMARKS=ON >/dev/null
phase "build asan" cmake --build build -j "$jobs"
phase "tests asan" ctest --test-dir build --output-on-failure -j "$jobs" "$@"

# Each benchmark once on small inputs: it must finish, and a sanitizer report there is a fault.
smoke_benchmarks() {
  local b
  for b in build/bin/*_bench; do
    [ -x "$b" ] || continue
    echo "== smoke: $b"
    Y_BENCH_SMALL=1 "$b" --benchmark_min_time=0.01 >/dev/null
  done
}
phase "benchmarks smoke (asan)" smoke_benchmarks

# Thread tests again under ThreadSanitizer: only the programs that hold labelled suites are built.
phase "configure tsan" cmake -S . -B build-tsan -G Ninja -DY_TSAN=ON -DY_SANITIZE=OFF -DY_BENCHMARKS=OFF >/dev/null
phase "build tsan" cmake --build build-tsan -j "$jobs"
phase "tests tsan (label threads)" ctest --test-dir build-tsan -L threads --output-on-failure -j "$jobs"
