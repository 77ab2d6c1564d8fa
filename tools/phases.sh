# Sourced by the CI scripts: `phase NAME COMMAND...` runs a command and records its wall time and
# the processor time of what it started; `phase_summary` prints the table. Y_PHASE_LOG names a
# file that several scripts share, so .ci/run prints one summary for all of them.
: "${Y_PHASE_LOG:=$(mktemp)}"
export Y_PHASE_LOG

phase() {
  local name=$1
  shift
  local start cpu_before status=0
  start=$(date +%s.%N)
  _phase_cpu
  cpu_before=$_phase_cpu_seconds
  "$@" || status=$?
  _phase_cpu
  awk -v name="$name" -v wall="$(echo "$(date +%s.%N) - $start" | bc)" \
      -v cpu="$(echo "$_phase_cpu_seconds - $cpu_before" | bc)" -v status="$status" \
      'BEGIN {printf "%s\t%.0f\t%.0f\t%s\n", name, wall, cpu, status == 0 ? "" : "failed"}' >>"$Y_PHASE_LOG"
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
