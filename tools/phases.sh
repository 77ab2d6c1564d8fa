# Sourced by the CI scripts. `phase NAME COMMAND...` runs a command and records its wall time and
# the processor time of what it started; `phase_summary` prints the table. Y_PHASE_LOG names a
# file that several scripts share, so .ci/run prints one summary for all of them.
# `install_missing_packages PACKAGE...` installs the Debian packages that are not installed yet.
: "${Y_PHASE_LOG:=$(mktemp)}"
export Y_PHASE_LOG

# Paths below the checkout are hashed relative to it, so a fresh clone reuses the compiler cache;
# the build folder is not part of what a result depends on (debug information would add it).
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=true
# Precompiled headers of the test programs stay cacheable.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# The cache key comes from the compiler's own list of included files, so a miss (every file of a
# fresh clone's first build) costs no extra preprocessing run: a quarter of a test file's compile.
export CCACHE_DEPEND=true

phase() {
  local name=$1
  shift
  local start end cpu_before status=0
  start=$(date +%s.%N)
  _phase_cpu
  cpu_before=$_phase_cpu_seconds
  "$@" || status=$?
  end=$(date +%s.%N)
  _phase_cpu
  awk -v name="$name" -v start="$start" -v end="$end" -v before="$cpu_before" -v after="$_phase_cpu_seconds" \
      -v status="$status" \
      'BEGIN {printf "%s\t%.0f\t%.0f\t%s\n", name, end - start, after - before, status == 0 ? "" : "failed"}' \
      >>"$Y_PHASE_LOG"
  return "$status"
}

# Processor seconds (user + system) of this shell's finished children. `times` must run in this
# shell, not in a command substitution, to see them.
_phase_cpu() {
  local file
  file=$(mktemp)
  times >"$file"
  _phase_cpu_seconds=$(tail -1 "$file" | awk '{split($1, u, "m"); split($2, s, "m"); print u[1] * 60 + u[2] + s[1] * 60 + s[2]}')
  rm -f "$file"
}

phase_summary() {
  [ -s "$Y_PHASE_LOG" ] || return 0
  echo
  echo "== phases (wall seconds, processor seconds)"
  awk -F'\t' '{printf "  %-36s %6d s %8d cpu-s %s\n", $1, $2, $3, $4; w += $2; c += $3}
              END {printf "  %-36s %6d s %8d cpu-s\n", "total", w, c}' "$Y_PHASE_LOG"
}

install_missing_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    local sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y "${missing[@]}"
  fi
}

# Jobs at once: the builds one per core; the test runs three for every four cores (two cores
# still run two). A test starts sanitized programs, packers and X servers of its own, so one test
# per core kept more than the cores busy, and each test then took 1.7 times the processor time it
# takes when fewer run; the run was no shorter. Fewer builds than cores made them longer and saved
# no processor time that could be told from the machine's noise.
build_jobs=$(nproc)
test_jobs=$((($(nproc) * 3 + 3) / 4))

# The Python that CMake, the batching script and the fuzz seeds' generator start: the system's
# python3 (the checking tree's packages install it) rather than whatever PATH finds first, where a
# version manager's shim costs half a second of processor time at each of a configure's forty starts.
if [ -x /usr/bin/python3 ]; then
  python_interpreter=/usr/bin/python3
else
  python_interpreter=$(command -v python3 || echo python3)
fi

# The checking tree, shared by the tests, the benchmark smoke run and the fuzz targets: clang with
# AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's coverage. Whichever script runs
# first builds the library once for both. The X11 tests read the shown cursor (XFixes) and count a
# program's resources on the server (X-Resource).
check_tree=build
check_tree_packages=(cmake ninja-build clang lld libclang-rt-14-dev ccache python3 pkg-config bzip2 openssl
                     libgtest-dev libgmock-dev libbenchmark-dev
                     zlib1g-dev libbz2-dev libpng-dev libfreetype-dev libssl-dev libflac-dev libmpg123-dev
                     libx11-dev libxau-dev libxext-dev libxrender-dev libxfixes-dev libxres-dev
                     libxml2-dev libpugixml-dev libpixman-1-dev libcairo2-dev libfftw3-dev)
# What the tests themselves run or read. The X11 tests start an Xvfb server of their own and drive
# it with xdotool, some under a window manager (openbox); the X11 window system reads the monitors'
# layout through RandR.
test_packages=(fonts-dejavu-core desktop-file-utils curl sox flac lame xvfb xauth xdotool x11-apps libxrandr-dev
               openbox)
# A tree that already holds these settings is left as it is: its build regenerates itself when a
# CMake file or a globbed folder changes, and configuring it again (the tests after the fuzz
# targets) would only repeat half a minute of work.
check_tree_settings=(CMAKE_GENERATOR:INTERNAL=Ninja CMAKE_C_COMPILER:FILEPATH=/usr/bin/clang
                     CMAKE_CXX_COMPILER:FILEPATH=/usr/bin/clang++ Y_SANITIZE:BOOL=ON Y_TSAN:BOOL=OFF
                     Y_TESTS:BOOL=ON Y_BENCHMARKS:BOOL=ON Y_FUZZ:BOOL=ON Y_UNITY_BATCH:STRING=8)
configure_check_tree() {
  _check_tree_configured && return 0
  env CC=clang CXX=clang++ cmake -S . -B "$check_tree" -G Ninja -DY_TESTS=ON -DY_BENCHMARKS=ON -DY_FUZZ=ON \
    -DY_UNITY_BATCH=8 -DPython3_EXECUTABLE="$python_interpreter" >/dev/null
}
_check_tree_configured() {
  local setting
  [ -f "$check_tree/build.ninja" ] && [ -f "$check_tree/CMakeCache.txt" ] || return 1
  for setting in "${check_tree_settings[@]}"; do
    grep -qxF "$setting" "$check_tree/CMakeCache.txt" || return 1
  done
}
