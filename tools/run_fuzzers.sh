#!/usr/bin/env bash
# Runs every fuzzer built in <builddir> for <seconds> each, inputs up to 1 MB,
# over a fresh copy of its seed corpus (tests/fuzz/corpus/<name without
# _fuzz>/, else tests/fixtures/<name without _fuzz>/). Exits non-zero when a
# fuzzer finds a crash, a leak, a sanitizer error or undefined behaviour.
set -u

if [ $# -ne 2 ]; then
  echo "usage: $0 <builddir> <seconds>" >&2
  exit 2
fi
build_dir=$1
seconds=$2
source_dir=$(cd "$(dirname "$0")/.." && pwd)

mapfile -t fuzzers < <(find "$build_dir" -maxdepth 3 -type f -name '*_fuzz' -perm -u+x | sort)
if [ ${#fuzzers[@]} -eq 0 ]; then
  echo "no fuzzers in $build_dir (configure with -DKIRIBANE_FUZZ=ON and build fuzz_targets)" >&2
  exit 2
fi

# A report of undefined behaviour ends the run as a crash would; the
# suppressions name the only reports that may pass, each with its reason.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$source_dir/tests/fuzz/ubsan.supp${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

status=0
for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer")
  seeds="$source_dir/tests/fuzz/corpus/${name%_fuzz}"
  [ -d "$seeds" ] || seeds="$source_dir/tests/fixtures/${name%_fuzz}"
  work=$(mktemp -d)
  mkdir -p "$work/corpus" "$work/artifacts"
  if [ -d "$seeds" ]; then
    find "$seeds" -type f -exec cp {} "$work/corpus/" \; 2>/dev/null
  fi
  echo "== $name for ${seconds}s over $(ls "$work/corpus" | wc -l) seeds"
  if ! "$fuzzer" "$work/corpus" -max_total_time="$seconds" -max_len=1048576 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$work/artifacts/" -print_final_stats=1 > "$work/log" 2>&1; then
    echo "!! $name failed; artifacts in $work/artifacts" >&2
    tail -n 40 "$work/log" >&2
    status=1
  else
    tail -n 12 "$work/log" | grep -E '^stat::(number_of_executed_units|new_units_added)' || true
    rm -rf "$work"
  fi
done
exit $status
