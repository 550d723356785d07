#!/usr/bin/env bash
# Fuzzing with libFuzzer (targets in Tests/Fuzz). Usage:
#   scripts/fuzz.sh TARGET SECONDS   fuzz one target for SECONDS
#   scripts/fuzz.sh all SECONDS      every target for SECONDS each; fails on any finding
#   scripts/fuzz.sh list             name the targets
# First builds the fuzz build in build-fuzz/ (clang, SANITIZE=fuzzer-no-link,address,undefined).
# New inputs go to build-fuzz/fuzz-corpus/TARGET/, findings (crash-*, leak-*, timeout-*, oom-*)
# to build-fuzz/fuzz-findings/TARGET/; run the target on a finding to see it again:
#   build-fuzz/bin/fuzz_TARGET build-fuzz/fuzz-findings/TARGET/crash-...
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD:-$here/build-fuzz}"
what="${1:-}"
seconds="${2:-30}"
if [ -z "$what" ] || { [ "$what" != list ] && ! [[ "$seconds" =~ ^[0-9]+$ ]]; }; then
  sed -n '2,9p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
  exit 2
fi

# One build at a time: several targets may be fuzzed at once.
mkdir -p "$build"
exec 9>"$build/.fuzz-build.lock"
flock 9
CC=clang CXX=clang++ SANITIZE=fuzzer-no-link,address,undefined BUILD_TARGETS=fuzz_targets \
  "$here/scripts/build.sh" "$build"
flock -u 9
registry="$build/fuzz-targets"
targets=()
for file in "$registry"/*; do [ -f "$file" ] && targets+=("$(basename "$file")"); done
if [ "$what" = list ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi

# Every input gets a fresh virtual drive of the host simulator: in memory when the machine has it.
shm=/dev/shm
[ -d "$shm" ] && [ -w "$shm" ] || shm="${TMPDIR:-/tmp}"
TMPDIR="$(mktemp -d "$shm/quandrel-fuzz-XXXXXX")"
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# Fuzzes one target; a non-zero status when it found something.
fuzz() {
  local name="$1" exe seeds options
  if [ ! -f "$registry/$name" ]; then
    echo "no fuzz target $name; there are: ${targets[*]}" >&2
    return 2
  fi
  # shellcheck source=/dev/null
  source "$registry/$name"
  local work="$build/fuzz-corpus/$name" findings="$build/fuzz-findings/$name" log="$build/fuzz-$name.log"
  mkdir -p "$work" "$findings"
  echo "== fuzz $name for ${seconds}s (log $log)"
  local status=0
  "$exe" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 -print_final_stats=1 -close_fd_mask=1 \
    -artifact_prefix="$findings/" "${options[@]}" "$work" "${seeds[@]}" >"$log" 2>&1 || status=$?
  grep -E "^#[0-9]+.*(DONE|INITED)|stat::number_of_executed_units|stat::peak_rss_mb" "$log" | sed 's/^/   /' || true
  if [ "$status" -ne 0 ]; then
    grep -E "ERROR|invariant broken|==== |SUMMARY|Test unit written|Permission" "$log" | head -20 | sed 's/^/   /' || true
    echo "== $name: FINDING (status $status), see $log"
  fi
  return "$status"
}

if [ "$what" = all ]; then
  failed=()
  for name in "${targets[@]}"; do fuzz "$name" || failed+=("$name"); done
  if [ ${#failed[@]} -gt 0 ]; then
    echo "Findings in: ${failed[*]}"
    exit 1
  fi
  echo "Every fuzz target ran ${seconds}s without a finding."
else
  fuzz "$what"
fi
