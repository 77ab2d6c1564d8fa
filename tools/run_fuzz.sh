#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for a bounded time over a
# seed corpus. An input that makes a target fail is kept under tests/fixtures/malformed/<format>/,
# where the ordinary tests replay it, and the script fails.
#   tools/run_fuzz.sh [seconds per target, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-30}"
packages=(clang libclang-rt-14-dev python3 bzip2 zlib1g-dev libbz2-dev cmake ninja-build)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""; [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y "${missing[@]}"
fi

build=build-fuzz
CC=clang CXX=clang++ cmake -S fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"

# Seeds: small valid documents, and their compressed forms made by the reference tools.
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/xml_reader_fuzz" "$seeds/zlib_fuzz" "$seeds/bzip2_fuzz"
i=0
while IFS= read -r doc; do
  i=$((i + 1))
  printf '%b' "$doc" > "$seeds/xml_reader_fuzz/seed$i.xml"
done <<'DOCS'
<?xml version="1.0" encoding="utf-8"?>\n<install id="app" name="Demo"><uninstall>x</uninstall>\n<onstart><info type="run"/></onstart>\n</install>\n
<?xml version="1.0" encoding="windows-1252"?>\n<a b="\xe9">caf\xe9 &amp; &lt;tag&gt; &#10;</a>
<!DOCTYPE r><r x=1 y='2'><!-- c --><![CDATA[ x < y ]]><s/><S></S></r>
\xff\xfe<\x00a\x00>\x00x\x00<\x00/\x00a\x00>\x00
<?pi ?><a><b><c><d a="&quot;&apos;"/></c></b></a> trailing <junk
DOCS
for doc in "$seeds"/xml_reader_fuzz/*; do
  name=$(basename "$doc")
  python3 -c 'import sys,zlib; sys.stdout.buffer.write(zlib.compress(open(sys.argv[1],"rb").read(), 9))' \
    "$doc" > "$seeds/zlib_fuzz/$name.z"
  bzip2 -c -9 "$doc" > "$seeds/bzip2_fuzz/$name.bz2"
done

declare -A formats=([xml_reader_fuzz]=xml [zlib_fuzz]=zlib [bzip2_fuzz]=bzip2)
failed=0
for target in xml_reader_fuzz zlib_fuzz bzip2_fuzz; do
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target/"
  mkdir -p "$corpus" "$artifacts"
  echo "== fuzz: $target for ${seconds}s"
  if ! "$build/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$artifacts" -print_final_stats=1 "$corpus" "$seeds/$target" 2>"$build/$target.log"; then
    failed=1
    tail -40 "$build/$target.log"
  fi
  # Every input that ever made a target fail is kept for the ordinary tests.
  keep="tests/fixtures/malformed/${formats[$target]}"
  mkdir -p "$keep"
  for artifact in "$artifacts"*; do
    [ -f "$artifact" ] || continue
    cp "$artifact" "$keep/fuzz-$(basename "$artifact")"
    echo "kept $keep/fuzz-$(basename "$artifact")"
    rm "$artifact"
  done
  grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$build/$target.log" || true
done
exit $failed
