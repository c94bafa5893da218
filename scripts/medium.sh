#!/usr/bin/env bash
# Assembles a distribution medium from a published edition and the built programs: a folder and
# an ISO image of it.
#   scripts/medium.sh [--workspace DIR | --edition DIR] [--english] [--out DIR] [--no-iso]
# --workspace DIR  the workspace whose edition is taken (default ./workspace or $ECAT_WORKSPACE);
#                  when it has none yet, its first four catalogs are published first
# --edition DIR    a published edition folder (…/Export_ECat/Catalog) instead
# --english        the English edition (Export_ECat_E)
# --out DIR        the medium folder (default ./medium); the image is DIR.iso
# The medium holds Setup (the installer), Strings.dll (its texts), Catalog/ (the edition with the
# program Lumen) and Bde5/install.sh (installs the program's run-time packages with apt).
# The programs are taken from build/ (BUILD_DIR): build ecat and setup first.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
WORKSPACE=${ECAT_WORKSPACE:-$ROOT/workspace}
EDITION=""
ENGLISH=0
OUT="$PWD/medium"
ISO=1

die() { echo "medium.sh: $*" >&2; exit 1; }

while (($#)); do
  case $1 in
    --workspace) WORKSPACE=${2:?--workspace needs a folder}; shift 2 ;;
    --edition) EDITION=${2:?--edition needs a folder}; shift 2 ;;
    --english) ENGLISH=1; shift ;;
    --out) OUT=${2:?--out needs a folder}; shift 2 ;;
    --no-iso) ISO=0; shift ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) die "unknown argument $1" ;;
  esac
done

ECAT=$BUILD_DIR/ecat/app/ecat
SETUP=$BUILD_DIR/setup/setup
CLI=$BUILD_DIR/ecat/cli/ecat-cli
for program in "$ECAT" "$SETUP"; do
  [[ -x $program ]] || die "$program is missing: build the targets ecat and setup first"
done

if [[ -z $EDITION ]]; then
  FOLDER=Export_ECat
  ((ENGLISH)) && FOLDER=Export_ECat_E
  EDITION="$WORKSPACE/$FOLDER/Catalog"
  if [[ ! -d $EDITION ]]; then
    [[ -x $CLI ]] || die "$CLI is missing: build ecat-cli to publish the workspace"
    [[ -e $WORKSPACE/Baza/Katalog.sqlite ]] || die "no workspace in $WORKSPACE (make one with ecat-cli demo)"
    mapfile -t CATALOGS < <("$CLI" --workspace "$WORKSPACE" catalogs | cut -f1 | head -n 4)
    ((${#CATALOGS[@]})) || die "the workspace $WORKSPACE has no catalog to publish"
    ARGS=("${CATALOGS[@]}")
    ((ENGLISH)) && ARGS+=(--english)
    "$CLI" --workspace "$WORKSPACE" publish "${ARGS[@]}" >&2
  fi
fi
[[ -d $EDITION/Baza ]] || die "$EDITION is no published edition (it has no Baza folder)"

# The Debian packages of the libraries the program loads, and the plugins it needs besides.
runtime_packages() {
  local lib pkg path
  while read -r lib; do
    pkg=""
    for path in "$lib" "$(realpath "$lib")" "${lib#/usr}" "/usr$lib"; do
      pkg=$(dpkg-query -S "$path" 2>/dev/null | head -n 1 | cut -d: -f1) && [[ -n $pkg ]] && break
    done
    [[ -n $pkg ]] && echo "$pkg"
  done < <(ldd "$ECAT" | awk '$2 == "=>" && $3 ~ /^\// { print $3 }')
  grep -v '^\s*\(#\|$\)' "$ROOT/packaging/runtime-packages.txt"
}
PACKAGES=$(runtime_packages | sort -u | tr '\n' ' ')

# Built beside its place and moved in at the end: the medium folder is whole or absent.
mkdir -p "$(dirname "$OUT")"
STAGE=$(mktemp -d "$(dirname "$OUT")/.medium-XXXXXX")
trap 'rm -rf "$STAGE"' EXIT
mkdir -p "$STAGE/Catalog" "$STAGE/Bde5"
cp -a "$EDITION/." "$STAGE/Catalog/"
# Without debugging information the program is a tenth of its size.
strip --strip-debug -o "$STAGE/Catalog/Lumen" "$ECAT"
strip --strip-debug -o "$STAGE/Setup" "$SETUP"
chmod 755 "$STAGE/Catalog/Lumen" "$STAGE/Setup"
install -m 644 "$ROOT/packaging/Strings.dll" "$STAGE/Strings.dll"
cat > "$STAGE/Bde5/install.sh" <<SCRIPT
#!/bin/sh
# Installs the Debian packages the catalog program Lumen needs at run time.
set -e
PACKAGES="$PACKAGES"
if [ "\$(id -u)" -ne 0 ]; then
  if command -v pkexec >/dev/null 2>&1; then exec pkexec sh "\$0"; fi
  exec sudo sh "\$0"
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends \$PACKAGES
SCRIPT
chmod 755 "$STAGE/Bde5/install.sh"
chmod -R a+rX "$STAGE"
rm -rf "$OUT"
mv "$STAGE" "$OUT"
trap - EXIT
echo "$OUT"

if ((ISO)); then
  IMAGE="$OUT.iso"
  # Rock Ridge keeps the programs executable; Joliet gives the long names to other systems.
  if command -v xorriso >/dev/null; then
    xorriso -as mkisofs -quiet -r -J -joliet-long -V LUMEN -o "$IMAGE.tmp" "$OUT"
  elif command -v genisoimage >/dev/null; then
    genisoimage -quiet -r -J -joliet-long -V LUMEN -o "$IMAGE.tmp" "$OUT"
  else
    die "neither xorriso nor genisoimage is installed (apt-get install xorriso); the folder $OUT is ready"
  fi
  mv "$IMAGE.tmp" "$IMAGE"
  echo "$IMAGE"
fi
