#!/usr/bin/env bash
# Runs every test binary in <builddir>/tests whole (all its tests in one
# process, as a developer runs it), once in file order and once shuffled, a
# few binaries at a time. Exits non-zero naming each binary that failed.
set -u

if [ $# -lt 1 ]; then
  echo "usage: $0 <builddir> [jobs]" >&2
  exit 2
fi
tests_dir=$(cd "$1/tests" && pwd) || exit 2
jobs=${2:-4}
mapfile -t binaries < <(find "$tests_dir" -maxdepth 1 -type f -name '*_test' -perm -u+x | sort)
if [ ${#binaries[@]} -eq 0 ]; then
  echo "no test binaries in $tests_dir" >&2
  exit 2
fi

run_one() {
  local binary=$1 log
  log=$(mktemp)
  # The working folder CTest gives them.
  for args in "" "--gtest_shuffle"; do
    if ! (cd "$(dirname "$binary")" && timeout 300 "$binary" $args) >"$log" 2>&1; then
      echo "FAILED whole ${args:-in order}: $(basename "$binary")"
      grep -E '^\[  FAILED  \]|random seed|Segmentation|Aborted' "$log" | head -20
      rm -f "$log"
      return 1
    fi
  done
  rm -f "$log"
}
export -f run_one

if printf '%s\n' "${binaries[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$1"' _ {}; then
  echo "all ${#binaries[@]} suites pass whole, in order and shuffled"
else
  exit 1
fi
