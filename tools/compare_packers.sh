#!/usr/bin/env bash
# Compares two builds of ypack over every definition that the installer tests pack (the tables of
# mistakes and their twins, the definitions of the engine's and the wizard's tests, the generated
# definitions of the fixed seed): lists each definition that one refuses and the other packs, and
# each whose refusal changed its text. The checking tree's test programs must be built.
#   [COMPARE_JOBS=N] tools/compare_packers.sh OLD_YPACK NEW_YPACK [FOLDER]
# FOLDER (a fresh temporary folder unless given) keeps the recorded definitions; when it already
# holds them, they are compared again without running the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/phases.sh
old=$(realpath "$1")
new=$(realpath "$2")
records=${3:-$(mktemp -d)}
mkdir -p "$records"
records=$(realpath "$records")
tested="$PWD/$check_tree/bin/ypack"

if [ ! -e "$records/done" ]; then
  # The tests call the packer by its path in the checking tree: a stand-in there records what it
  # is asked to pack and then becomes the packer, so that a test sees the same process.
  mv "$tested" "$tested.real"
  trap 'mv -f "$tested.real" "$tested"' EXIT
  {
    printf '#!/usr/bin/env bash\nrecords=%q\nreal=%q\n' "$records" "$tested.real"
    cat <<'EOF'
if [ "${1:-}" = pack ] || [ "${1:-}" = dat ]; then
  record=$(mktemp -d "$records/r.XXXXXX")
  options=()
  positional=()
  for ((at = 2; at <= $#; at++)); do
    case "${!at}" in
      --unsigned | --unchecked) options+=("${!at}") ;;
      --program) at=$((at + 1)) ;;
      --key)
        at=$((at + 1))
        cp "${!at}" "$record/key" 2>/dev/null && options+=(--key "$record/key")
        ;;
      *) positional+=("${!at}") ;;
    esac
  done
  printf '%s\n' "$1" "${options[@]}" >"$record/arguments"
  cp "${positional[0]:-}" "$record/definition.xml" 2>/dev/null || true
  if [ -d "${positional[1]:-}" ]; then
    cp -a "${positional[1]}" "$record/files" 2>/dev/null || true
    # A pipe that a test holds open would block the comparison's reads.
    find "$record/files" ! -type f ! -type d ! -type l -delete 2>/dev/null || true
  fi
fi
exec "$real" "$@"
EOF
  } >"$tested"
  chmod 755 "$tested"
  ctest --test-dir "$check_tree" -R '^installer(_ui)?\.' -j "${COMPARE_JOBS:-$test_jobs}" >"$records/ctest.log" 2>&1 || true
  mv -f "$tested.real" "$tested"
  trap - EXIT
  touch "$records/done"
fi

# Each recorded definition packed by both, in the same folder, so that their words compare.
stub="$records/stub"
printf '#!/bin/sh\nexit 0\n' >"$stub"
chmod 755 "$stub"
export XDG_CONFIG_HOME="$records/config"
changed=0
count=0
for record in "$records"/r.*; do
  [ -f "$record/definition.xml" ] || continue
  count=$((count + 1))
  mapfile -t arguments <"$record/arguments"
  verb=${arguments[0]}
  options=("${arguments[@]:1}")
  [ -d "$record/files" ] || mkdir "$record/files"
  for side in old new; do
    packer=$old
    [ $side = new ] && packer=$new
    rm -rf "$record/out"
    target="$record/out"
    [ "$verb" = pack ] && target="$record/out/setup" && mkdir -p "$record/out"
    program=()
    [ "$verb" = pack ] && program=(--program "$stub")
    set +e
    (cd "$record" && timeout 120 "$packer" "$verb" "${options[@]}" "${program[@]}" definition.xml files "$target") \
      >"$record/$side.said" 2>&1
    echo $? >"$record/$side.code"
    set -e
  done
  oldCode=$(cat "$record/old.code")
  newCode=$(cat "$record/new.code")
  if [ "$oldCode" != "$newCode" ]; then
    changed=$((changed + 1))
    echo "== $record: the old packer ended $oldCode, the new one $newCode"
    sed 's/^/  old: /' "$record/old.said"
    sed 's/^/  new: /' "$record/new.said"
  elif [ "$oldCode" != 0 ] && ! cmp -s "$record/old.said" "$record/new.said"; then
    echo "== $record: both refuse, in other words"
    diff "$record/old.said" "$record/new.said" | sed 's/^/  /' || true
  fi
done
echo "$count definitions compared, $changed packed by one packer and refused by the other ($records)"
