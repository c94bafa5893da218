#!/usr/bin/env bash
# Configures and builds the project into build/ (Release with debug info).
#   scripts/build.sh [--programs]
# --programs builds only the programs (ecat, ecat-cli) without the tests, the benchmark and their
# libraries, so the run command needs neither GoogleTest nor the time to build the test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
TESTS=ON
TARGETS=()
if [[ ${1:-} == --programs ]]; then TESTS=OFF; TARGETS=(--target ecat ecat-cli); fi
LAUNCHER=()
if command -v ccache >/dev/null; then LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DECAT_BUILD_TESTS=$TESTS \
  "${LAUNCHER[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" "${TARGETS[@]}"
