#!/usr/bin/env bash
# Installs what is missing, builds the programs, makes the demo workspace on first use and opens
# ecat on it. Extra arguments go to ecat (for example --author or --lang en).
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && -z ${QT_QPA_PLATFORM:-} ]]; then
  echo "ecat is a desktop program and needs a graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set); without one, try it in a virtual screen: apt-get install xvfb && xvfb-run -a scripts/run.sh" >&2
  exit 1
fi
scripts/install-deps.sh
scripts/build.sh --programs
WORKSPACE=${ECAT_WORKSPACE:-$PWD/workspace}
if [[ ! -e "$WORKSPACE/Baza/Katalog.sqlite" ]]; then
  build/ecat/cli/ecat-cli --workspace "$WORKSPACE" demo
fi
exec build/ecat/app/ecat --workspace "$WORKSPACE" "$@"
