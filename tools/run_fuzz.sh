#!/usr/bin/env bash
# Builds the libFuzzer targets (every fuzz/*_fuzz.cpp) in the checking tree (tools/phases.sh) and
# runs them over their seed corpora within one time budget for all targets together: a short first
# run measures each target's speed, and the rest of the budget is shared so that slow targets get
# more time. Up to nproc targets run at once. An input that makes a target fail is kept under
# tests/fixtures/malformed/<format>/, where the ordinary tests replay it, and the script fails. A
# target's extra libFuzzer flags (e.g. a smaller -max_len) are in fuzz/<target>.options.
#   tools/run_fuzz.sh [total target-seconds, default 180]
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/phases.sh
if [ -z "${Y_PHASE_SUMMARY_BY_CALLER:-}" ]; then
  trap phase_summary EXIT
fi

budget="${1:-180}"
# The library's X11 window system also reads the monitors' layout (RandR).
packages=("${check_tree_packages[@]}" libxrandr-dev)
phase "packages (fuzz)" install_missing_packages "${packages[@]}"
jobs=$(nproc)

targets=()
for source in fuzz/*_fuzz.cpp; do
  targets+=("$(basename "$source" .cpp)")
done

# The targets are built in the checking tree, which the tests then finish building.
phase "configure fuzz" configure_check_tree
phase "build fuzz" cmake --build "$check_tree" -j "$build_jobs" --target "${targets[@]}"
build="$check_tree/fuzz-run"
mkdir -p "$build"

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
  "$python_interpreter" -c 'import sys,zlib; sys.stdout.buffer.write(zlib.compress(open(sys.argv[1],"rb").read(), 9))' \
    "$doc" > "$seeds/zlib_fuzz/$name.z"
  bzip2 -c -9 "$doc" > "$seeds/bzip2_fuzz/$name.bz2"
done

# Image seeds: TGA images of every kind, PNG images (grey, palette with transparency, 16-bit,
# interlaced) and alpha-mask files, written by a short generator.
mkdir -p "$seeds/tga_fuzz" "$seeds/png_fuzz" "$seeds/alpha_mask_fuzz"
"$python_interpreter" - "$seeds" <<'PY'
import struct, sys, zlib
out = sys.argv[1]

def save(folder, name, data):
    with open(f"{out}/{folder}/{name}", "wb") as f:
        f.write(data)

def rle(values):
    data, i = b"", 0
    while i < len(values):
        run = 1
        while i + run < len(values) and run < 128 and values[i + run] == values[i]:
            run += 1
        if run > 1:
            data += bytes([0x80 | (run - 1)]) + values[i]
        else:
            data += b"\x00" + values[i]
        i += run
    return data

def tga(width, height, depth, values, mapped=None, entry=24, packed=False, top=False):
    kind = (1 if mapped is not None else 2) | (8 if packed else 0)
    count = len(mapped) // (entry // 8) if mapped is not None else 0
    head = struct.pack("<BBBHHBHHHHBB", 2, 1 if mapped is not None else 0, kind, 0, count, entry, 0, 0,
                       width, height, depth, 0x20 if top else 0)
    body = rle(values) if packed else b"".join(values)
    return head + b"id" + (mapped or b"") + body

px = lambda *b: bytes(b)
save("tga_fuzz", "raw24.tga", tga(3, 2, 24, [px(1, 2, 3), px(1, 2, 3), px(9, 8, 7), px(4, 5, 6), px(4, 5, 6), px(0, 0, 0)]))
save("tga_fuzz", "rle32top.tga", tga(4, 2, 32, [px(1, 2, 3, 4)] * 5 + [px(9, 9, 9, 0)] * 3, packed=True, top=True))
save("tga_fuzz", "raw16.tga", tga(2, 2, 16, [px(0xFF, 0xFF), px(0x00, 0x7C), px(0xE0, 0x03), px(0x1F, 0x80)]))
save("tga_fuzz", "grey8rle.tga", tga(5, 1, 8, [px(7)] * 3 + [px(200), px(1)], packed=True))
save("tga_fuzz", "mapped.tga", tga(3, 3, 8, [px(i % 3) for i in range(9)], mapped=bytes(range(9)), packed=True))
save("tga_fuzz", "mapped32.tga", tga(2, 1, 8, [px(0), px(1)], mapped=bytes(range(8)), entry=32))

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

def png(width, height, depth, color, rows, extra=b"", interlace=0):
    head = struct.pack(">IIBBBBB", width, height, depth, color, 0, 0, interlace)
    raw = b"".join(b"\x00" + row for row in rows)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + extra + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")

save("png_fuzz", "grey.png", png(4, 2, 8, 0, [bytes([0, 64, 128, 255]), bytes([1, 2, 3, 4])]))
save("png_fuzz", "palette.png", png(3, 1, 8, 3, [bytes([0, 1, 2])], chunk(b"PLTE", bytes(range(9))) + chunk(b"tRNS", bytes([0, 128]))))
save("png_fuzz", "rgb16.png", png(2, 1, 16, 2, [bytes(range(12))]))
save("png_fuzz", "greyalpha.png", png(2, 2, 8, 4, [bytes([1, 2, 3, 4]), bytes([5, 6, 7, 8])]))
# Interlaced 2 x 2 RGBA: Adam7 puts pixel (0,0) in pass 1, (1,0) in pass 6 and row 1 in pass 7.
passes = [b"\x00" + bytes([10, 20, 30, 40]), b"\x00" + bytes([50, 60, 70, 80]),
          b"\x00" + bytes([1, 2, 3, 4, 5, 6, 7, 8])]
ihdr = struct.pack(">IIBBBBB", 2, 2, 8, 6, 0, 0, 1)
save("png_fuzz", "interlaced.png", b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
     chunk(b"IDAT", zlib.compress(b"".join(passes))) + chunk(b"IEND", b""))

def mask(width, height, sectors):
    data = struct.pack("<iihhii", width, height, (width + 15) >> 4, (height + 15) >> 4, 0, 0)
    for sector in sectors:
        data += struct.pack("<i", 1) + sector if isinstance(sector, bytes) else struct.pack("<ii", 0, sector)
    return data + b"MASK"

save("alpha_mask_fuzz", "nineteen.mask", mask(19, 11, [bytes(range(256)), bytes(255 - i for i in range(256))]))
save("alpha_mask_fuzz", "uniform.mask", mask(33, 17, [0, 255, 7, 0, 1, 2]))
PY

# Committed seeds of targets that have no generator above.
for folder in fuzz/seeds/*_fuzz; do
  [ -d "$folder" ] || continue
  mkdir -p "$seeds/$(basename "$folder")"
  cp -r "$folder"/. "$seeds/$(basename "$folder")/"
done

# Where each target's failing inputs are kept: the format's folder of tests/fixtures/malformed.
declare -A formats=([xml_reader_fuzz]=xml [zlib_fuzz]=zlib [bzip2_fuzz]=bzip2 [tga_fuzz]=tga [png_fuzz]=png
                    [alpha_mask_fuzz]=mask [envelope_fuzz]=envelope [preset_exchange_fuzz]=presetexchange)
# fuzz_one TARGET SECONDS LOG: one libFuzzer run that adds to the target's corpus.
fuzz_one() {
  local target=$1 seconds=$2 log=$3 options=()
  local corpus="$build/corpus/$target" artifacts="$build/artifacts/$target/"
  mkdir -p "$corpus" "$artifacts" "$seeds/$target"
  [ -f "fuzz/$target.options" ] && read -r -a options <"fuzz/$target.options"
  "$check_tree/bin/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 "${options[@]}" \
    -artifact_prefix="$artifacts" -print_final_stats=1 "$corpus" "$seeds/$target" 2>"$log"
}

# run_all SECONDS-PER-TARGET...: runs the targets, at most $jobs at once; fails if any failed.
run_all() {
  local i status=0 pids=() names=()
  for i in "${!targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || status=1; done
    fuzz_one "${targets[$i]}" "${seconds[$i]}" "$build/${targets[$i]}.$round.log" &
  done
  while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || status=1; done
  return $status
}

# Round 1 measures: a short run per target. Round 2 shares the rest of the budget in proportion to
# 1/sqrt(speed), so a target that runs 100 times slower gets 10 times the time.
calibration=3
seconds=()
for target in "${targets[@]}"; do seconds+=("$calibration"); done
round=1
failed=0
phase "fuzz calibration" run_all || failed=1
speeds=()
for target in "${targets[@]}"; do
  speed=$(grep -E "^stat::average_exec_per_sec" "$build/$target.1.log" | awk '{print $2}')
  speeds+=("$(awk -v s="${speed:-1}" 'BEGIN {print (s < 1 ? 1 : s)}')")
done
remaining=$((budget - calibration * ${#targets[@]}))
mapfile -t seconds < <(printf '%s\n' "${speeds[@]}" | awk -v total="$remaining" '
  {w[NR] = 1 / sqrt($1); sum += w[NR]}
  END {for (i = 1; i <= NR; i++) {t = int(total * w[i] / sum); print (t < 5 ? 5 : t)}}')
round=2
phase "fuzz ${remaining} target-s" run_all || failed=1

for i in "${!targets[@]}"; do
  target=${targets[$i]}
  for log in "$build/$target".[12].log; do
    if grep -qE "^==[0-9]+==ERROR|^SUMMARY: (Address|UndefinedBehavior)|deadly signal|-timeout|out-of-memory" "$log"; then
      echo "== $target failed:"
      tail -40 "$log"
    fi
  done
  echo "== fuzz: $target: $(printf '%.0f' "${speeds[$i]}") inputs/s, ${seconds[$i]} s;" \
       "$(grep -hE '^stat::number_of_executed_units' "$build/$target".[12].log | awk '{n += $2} END {print n}') inputs"
  # Every input that ever made a target fail is kept for the ordinary tests.
  format=${formats[$target]:-${target%_fuzz}}
  keep="tests/fixtures/malformed/$format"
  for artifact in "$build/artifacts/$target/"*; do
    [ -f "$artifact" ] || continue
    mkdir -p "$keep"
    cp "$artifact" "$keep/fuzz-$(basename "$artifact")"
    echo "kept $keep/fuzz-$(basename "$artifact")"
    rm "$artifact"
    failed=1
  done
done
exit $failed
