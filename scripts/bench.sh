#!/usr/bin/env bash
# Builds and runs the benchmark program (pass --rows N, --runs K, --keep DIR to change it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
scripts/build.sh
QT_QPA_PLATFORM=offscreen build/bench/ecat-bench "$@"
