#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when missing.
# Further package names given as arguments are installed the same way (scripts/fuzz.sh uses that).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-svg-dev
  qt6-image-formats-plugins qt6-qpa-plugins libgl-dev
  libgtest-dev googletest
  libemf2svg-dev libwmf-dev libdxflib-dev
  fonts-dejavu-core fonts-dejavu-extra
  sqlite3 poppler-utils xauth xvfb
  "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
