#!/usr/bin/env bash
# Builds everything and runs every test. Usage: scripts/test.sh [build-dir]
# SANITIZE=address|undefined|thread runs the tests in a sanitizer build (build-<sanitizer> by default).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build${SANITIZE:+-$SANITIZE}}"
"$here/scripts/build.sh" "$build"
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 600
