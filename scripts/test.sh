#!/usr/bin/env bash
# Builds everything and runs every test. Usage: scripts/test.sh [build-dir] [ctest options...]
# SANITIZE=address|undefined|thread (or several: address,undefined) runs the tests in a
# sanitizer build (build-<sanitizers> by default, e.g. build-address-undefined).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sanitize="${SANITIZE:-}"
build="${1:-$here/build${sanitize:+-${sanitize//,/-}}}"
shift || true
"$here/scripts/build.sh" "$build"
cd "$build"
ctest --output-on-failure -j"${JOBS:-$(nproc)}" --timeout 600 "$@"
