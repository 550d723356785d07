#!/usr/bin/env bash
# Installs what is missing, configures and builds. Usage: scripts/build.sh [build-dir] [extra cmake args...]
# SANITIZE=address|undefined|thread builds with that sanitizer, or with several: address,undefined.
# BUILD_TARGETS="a b" builds only those targets; JOBS sets the parallel jobs (default: every core).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
shift || true
deps=()
case "${SANITIZE:-} ${CXX:-}" in *fuzzer* | *clang*) deps=(fuzz) ;; esac
"$here/scripts/install-deps.sh" "${deps[@]}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DSANITIZE="${SANITIZE:-}" "$@" >/dev/null
targets=()
for target in ${BUILD_TARGETS:-}; do targets+=(--target "$target"); done
log="$build/build.log"
if ! cmake --build "$build" -j"${JOBS:-$(nproc)}" "${targets[@]}" >"$log" 2>&1; then
  grep -E "error|Error" "$log" | head -50
  echo "Build failed; the whole output is in $log"
  exit 1
fi
grep -E "warning:" "$log" || true
