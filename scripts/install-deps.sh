#!/usr/bin/env bash
# Installs the Debian packages the project needs, when they are missing. Quiet when all are there.
set -euo pipefail
packages=(cmake g++ make pkg-config python3 libjsoncpp-dev googletest libgtest-dev libgmock-dev libbenchmark-dev chromium locales)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
# A German locale, so that tests can check number formatting under it.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  if ! grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi
