#!/usr/bin/env bash
# Runs every test binary in <builddir>/tests whole (all its tests in one
# process, as a developer runs it), once in file order and once shuffled, a
# few binaries at a time. Exits non-zero naming each binary that failed.
#
# A hang is told by the CPU a binary uses, not by the wall clock, which says
# little on a loaded machine: a binary whose processes use no CPU at all for
# STALL_SECONDS (a deadlock, a wait that never ends) is stopped, and so is
# one process that uses more than CPU_SECONDS of CPU (a loop that never ends).
set -u

if [ $# -lt 1 ]; then
  echo "usage: $0 <builddir> [jobs]" >&2
  exit 2
fi
tests_dir=$(cd "$1/tests" && pwd) || exit 2
jobs=${2:-4}
export STALL_SECONDS=${STALL_SECONDS:-120}
export CPU_SECONDS=${CPU_SECONDS:-1800}
mapfile -t binaries < <(find "$tests_dir" -maxdepth 1 -type f -name '*_test' -perm -u+x | sort)
if [ ${#binaries[@]} -eq 0 ]; then
  echo "no test binaries in $tests_dir" >&2
  exit 2
fi

# The CPU seconds used so far by the live processes of session $1 and the
# finished children its leader has waited for.
session_cpu() {
  local sum=0 t
  for t in $(ps -s "$1" -o times= 2>/dev/null); do sum=$((sum + t)); done
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || { echo "$sum"; return; }
  stat=${stat##*) }
  local fields
  read -r -a fields <<<"$stat"
  # cutime and cstime, in clock ticks
  echo $((sum + (fields[13] + fields[14]) / $(getconf CLK_TCK)))
}
export -f session_cpu

# Watches session $1 until its leader ends; stops the session and writes
# $2 when it stalls.
watch_session() {
  local sid=$1 verdict=$2 last idle=0 now
  last=$(session_cpu "$sid")
  while [ -e "/proc/$sid" ] && [ "$(awk '{print $3}' "/proc/$sid/stat" 2>/dev/null)" != Z ]; do
    sleep 5
    now=$(session_cpu "$sid")
    if [ "$now" != "$last" ]; then
      last=$now
      idle=0
      continue
    fi
    idle=$((idle + 5))
    if [ "$idle" -ge "$STALL_SECONDS" ]; then
      echo "no CPU used for ${STALL_SECONDS} s: hung" >"$verdict"
      kill -KILL -- "-$sid" 2>/dev/null
      return
    fi
  done
}
export -f watch_session

# Runs one binary whole with the arguments given, in the working folder
# CTest gives them; its output goes to $2.
run_watched() {
  local binary=$1 log=$2 verdict=$3 pid watcher rc
  shift 3
  # Its own session, so that what it starts is watched and stopped with it.
  (cd "$(dirname "$binary")" && ulimit -t "$CPU_SECONDS" && exec setsid "$binary" "$@") >"$log" 2>&1 &
  pid=$!
  watch_session "$pid" "$verdict" &
  watcher=$!
  # Without bash's own note of a killed job: the verdict says it.
  { wait "$pid"; } 2>/dev/null
  rc=$?
  kill "$watcher" 2>/dev/null
  wait "$watcher" 2>/dev/null
  # CPU limit: SIGXCPU, or SIGKILL past the hard limit.
  if [ "$rc" -eq $((128 + 24)) ] || { [ "$rc" -eq $((128 + 9)) ] && [ ! -s "$verdict" ]; }; then
    echo "more than ${CPU_SECONDS} s of CPU: a loop that never ends" >"$verdict"
  fi
  return "$rc"
}
export -f run_watched

run_one() {
  local binary=$1 log verdict
  log=$(mktemp)
  verdict=$(mktemp)
  for args in "" "--gtest_shuffle"; do
    # shellcheck disable=SC2086
    if ! run_watched "$binary" "$log" "$verdict" $args; then
      echo "FAILED whole ${args:-in order}: $(basename "$binary")"
      [ -s "$verdict" ] && echo "  stopped: $(cat "$verdict")"
      grep -E '^\[  FAILED  \]|random seed|Segmentation|Aborted' "$log" | head -20
      rm -f "$log" "$verdict"
      return 1
    fi
  done
  rm -f "$log" "$verdict"
}
export -f run_one

if printf '%s\n' "${binaries[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$1"' _ {}; then
  echo "all ${#binaries[@]} suites pass whole, in order and shuffled"
else
  exit 1
fi
