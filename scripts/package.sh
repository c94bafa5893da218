#!/usr/bin/env bash
# Builds the Debian package ecat_VERSION_amd64.deb with CPack: ecat, ecat-cli and setup in
# /usr/bin, the desktop entry and icon, the help manual; it depends on the run-time packages only.
#   scripts/package.sh [--build-dir DIR]
# A release build of the three programs goes to build-package/ (or DIR) and the package beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=build-package
if [[ ${1:-} == --build-dir ]]; then BUILD_DIR=${2:?--build-dir needs a folder}; fi
scripts/install-deps.sh
LAUNCHER=()
if command -v ccache >/dev/null; then LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DECAT_BUILD_TESTS=OFF \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON "${LAUNCHER[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target ecat ecat-cli setup
(cd "$BUILD_DIR" && cpack -G DEB)
ls -1 "$BUILD_DIR"/ecat_*_amd64.deb
