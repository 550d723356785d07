#!/usr/bin/env bash
# Installs what is missing, configures and builds. Usage: scripts/build.sh [build-dir] [extra cmake args...]
# SANITIZE=address|undefined|thread builds with that sanitizer.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
shift || true
"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DSANITIZE="${SANITIZE:-}" "$@" >/dev/null
log="$build/build.log"
if ! cmake --build "$build" -j"$(nproc)" >"$log" 2>&1; then
  grep -E "error|Error" "$log" | head -50
  echo "Build failed; the whole output is in $log"
  exit 1
fi
grep -E "warning:" "$log" || true
