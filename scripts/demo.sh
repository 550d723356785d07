#!/usr/bin/env bash
# The demo: installs what is missing, builds, serves the sample product catalogue
# on loopback, and runs the host simulator with the sample project and the real
# add-on: open the palette, read plugin data and the selection's search filters,
# import a product after the confirmation, let idle events apply it, and show the
# changed element, the undo steps and the report window.
# Usage: scripts/demo.sh [build-dir]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"

echo "== Building (first run installs packages and compiles; later runs are quick) =="
"$here/scripts/build.sh" "$build"

root="$(mktemp -d /tmp/quandrel-demo-XXXXXX)"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

# The sample web application on a free loopback port.
mkfifo "$root/port"
python3 "$here/Demo/serve.py" "$here/Demo/catalogue" >"$root/port" &
server_pid=$!
read -r -t 20 port <"$root/port" || { echo "the catalogue server did not start" >&2; exit 1; }
homepage="http://127.0.0.1:$port/app/"

# The add-on's INI file on the fresh virtual drive, as the user would write it.
inidir="$root/c/Users/user/AppData/Roaming/QuandrelForArchicad"
mkdir -p "$inidir"
printf '[Settings]\r\ndefault_homepage=%s\r\nGDL_Libraries_folder=Quandrel Bibliothek\r\n' "$homepage" \
  >"$inidir/quandrelarchicadconfig.ini"

wall="{0A7C3D10-1B2C-4D3E-8F40-000000000001}"
door="{0A7C3D10-1B2C-4D3E-8F40-000000000003}"
window="{0A7C3D10-1B2C-4D3E-8F40-000000000004}"

cat >"$root/demo.hostsim" <<EOF
echo --- Loading the add-on ---
load
echo --- Menu 'Quandrel': library folder, palette and the catalogue page ---
menu 32500 1
wait --timeout 30000 report Response to GetPluginData:
eval location.href
title
dump libraries
echo --- getPluginData (the page asked for it on loading; the report window traces the reply) ---
eval catalogue.showPluginData()
echo --- callSearch with a wall, a door and a window selected ---
select $wall $door $window
eval catalogue.searchSelection()
echo --- callSearch with nothing selected: an alert, and {} ---
select none
eval catalogue.searchSelection()
echo --- callImportProperties: the door product into the selected door, confirmed with OK ---
select $door
answer 1
eval catalogue.importProduct(0)
alerts
echo --- idle events apply the changes, one undoable step each ---
wait --timeout 30000 report Elementparametern sind erfolgreich geändert.
echo --- the door now ---
dump element $door
echo --- undo steps ---
dump undo
echo --- report window ---
report
echo --- the project closes, the add-on is unloaded: CEF shuts down ---
event 32
unload
EOF

echo "== Catalogue at $homepage, virtual drive at $root =="
"$build/bin/hostsim" --root "$root" --project "$here/Host/Samples/sample-project.json" \
  --addon "$build/bin/Quandrel_21_INT.apx" --script "$root/demo.hostsim" 2>&1 \
  | grep -v -e 'dbus' -e 'unexpected operator' | sed -e 's/^\(--- .* ---\)$/\n\1/'
echo
echo "== Done. The virtual drive stays at $root =="
