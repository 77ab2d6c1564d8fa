#!/usr/bin/env bash
# Installs what the build needs, builds the test and benchmark trees, runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ ccache python3 pkg-config bzip2 openssl
          libgtest-dev libgmock-dev libbenchmark-dev
          zlib1g-dev libbz2-dev libpng-dev libfreetype-dev libssl-dev
          libxml2-dev libpixman-1-dev libcairo2-dev fonts-dejavu-core desktop-file-utils curl)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""; [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y "${missing[@]}"
fi

# Paths below the checkout are hashed relative to it, so a fresh clone reuses the compiler cache.
export CCACHE_BASEDIR="$PWD"

jobs=$(nproc)

# Benchmarks: optimised, no sanitizers; each runs once on small inputs as a smoke test.
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DY_SANITIZE=OFF -DY_TESTS=OFF >/dev/null
cmake --build build-bench -j "$jobs"
for b in build-bench/bin/*_bench; do
  [ -x "$b" ] || continue
  echo "== smoke: $b"
  Y_BENCH_SMALL=1 "$b" --benchmark_min_time=0.01 >/dev/null
done

# Thread tests again under ThreadSanitizer.
thread_tests='^(core\.(YStringTest|YByteBlockTest|YLock|YLockGuard|YOptionalLockGuard|YFrameworkLock|YMutex|YSemaphore|YERWLock|YThread|YThreadPriority)|windowing\.(YEvent|YEventTarget|YEventProcessor))\.'
cmake -S . -B build-tsan -G Ninja -DY_TSAN=ON -DY_SANITIZE=OFF -DY_BENCHMARKS=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target core_tests windowing_tests
ctest --test-dir build-tsan -R "$thread_tests" --output-on-failure -j "$jobs"

# Tests: AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -S . -B build -G Ninja -DY_BENCHMARKS=OFF
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" "$@"
