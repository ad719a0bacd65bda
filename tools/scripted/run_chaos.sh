#!/usr/bin/env bash
# Plays the whole game with the chaos style, one run per seed, a few at a time,
# each on its own copy of game/ (the game writes its log into its data
# folder). A run passes when it reaches the main menu after the victory screen
# with no broken invariant, crash or sanitizer report. Prints one line a seed
# and exits non-zero when any seed failed; the failed runs' logs are kept.
# A draw scale below 1 plays the same frames with a fraction of the fill.
#   usage: run_chaos.sh <builddir> <seeds> [jobs] [WIDTHxHEIGHT] [draw scale]
# where <seeds> is a range "FIRST-LAST" or a list "A,B,C".
set -u

if [ $# -lt 2 ]; then
  echo "usage: $0 <builddir> <seeds: FIRST-LAST or A,B,C> [jobs] [WIDTHxHEIGHT] [draw scale]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
runner=$(cd "$1" && pwd)/kiribane_scripted
[ -x "$runner" ] || { echo "no $runner" >&2; exit 2; }
case $2 in
  *-*) seeds=$(seq "${2%-*}" "${2#*-}") ;;
  *) seeds=$(echo "$2" | tr ',' ' ') ;;
esac
count=$(echo $seeds | wc -w)
jobs=${3:-4}
size=${4:-}
scale=${5:-1}
logs=$(mktemp -d /tmp/kiribane-chaos.XXXXXX)
export root runner size scale logs

run_seed() {
  local seed=$1 data log code
  data=$(mktemp -d)
  log="$logs/seed-$seed.log"
  cp -r "$root/game/." "$data/"
  if [ -n "$size" ]; then
    sed -i -E "s/\"width\":[0-9]+/\"width\":${size%x*}/; s/\"height\":[0-9]+/\"height\":${size#*x}/" \
      "$data/Setting.json"
  fi
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
    "$runner" --data "$data" --autoplay-style chaos --seed "$seed" \
    --draw-scale "$scale" >"$log" 2>&1
  code=$?
  rm -rf "$data"
  if [ $code -eq 0 ] && grep -q "victory reached" "$log"; then
    echo "seed $seed: ok ($(grep -o 'in [0-9]* frames' "$log"))"
    rm -f "$log"
    return 0
  fi
  local why
  why=$(grep -m1 -E "invariant|ERROR: AddressSanitizer|runtime error|stopped at x" "$log")
  echo "seed $seed: FAILED (exit $code) ${why:-no victory} - log $log"
  return 1
}
export -f run_seed

start=$(date +%s)
printf '%s\n' $seeds | xargs -P "$jobs" -I{} bash -c 'run_seed {}'
status=$?
echo "$count seeds in $(( $(date +%s) - start )) s"
[ $status -eq 0 ] && rmdir "$logs" 2>/dev/null
exit $status
