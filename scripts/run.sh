#!/usr/bin/env bash
# Installs what is missing, builds, makes the demo workspace on first use and opens ecat on it.
# Extra arguments go to ecat (for example --author or --lang en).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
WORKSPACE=${ECAT_WORKSPACE:-$PWD/workspace}
if [[ ! -e "$WORKSPACE/Baza/Katalog.sqlite" ]]; then
  build/ecat/cli/ecat-cli --workspace "$WORKSPACE" demo
fi
exec build/ecat/app/ecat --workspace "$WORKSPACE" "$@"
