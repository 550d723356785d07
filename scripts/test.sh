#!/usr/bin/env bash
# Builds everything and runs every test. Usage: scripts/test.sh [build-dir] [ctest options...]
# SANITIZE=address|undefined|thread (or several: address,undefined) runs the tests in a
# sanitizer build (build-<sanitizers> by default, e.g. build-address-undefined).
# PROGRAMS="a b" builds only those test programs and runs only their tests.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sanitize="${SANITIZE:-}"
build="${1:-$here/build${sanitize:+-${sanitize//,/-}}}"
shift || true
BUILD_TARGETS="${PROGRAMS:-${BUILD_TARGETS:-}}" "$here/scripts/build.sh" "$build"
cd "$build"
if [ -n "${PROGRAMS:-}" ]; then
  # The tests whose command is one of the programs, as one anchored pattern.
  pattern="$(ctest --show-only=json-v1 | python3 -c '
import json, os, re, sys
wanted = set(sys.argv[1:])
names = [t["name"] for t in json.load(sys.stdin).get("tests", [])
         if t.get("command") and os.path.basename(t["command"][0]) in wanted]
print("^(" + "|".join(re.sub(r"[^A-Za-z0-9_/ ]", ".", n) for n in names) + ")$")' $PROGRAMS)"
  set -- -R "$pattern" "$@"
fi
ctest --output-on-failure -j"${JOBS:-$(nproc)}" --timeout 600 "$@"
