#!/usr/bin/env bash
# Installs the Debian packages that building and running the programs need, when missing.
#   scripts/install-deps.sh [--tests] [PACKAGE...]
# --tests adds what the tests, the benchmark and the tools need (scripts/test.sh passes it; the
# run command does not, so a first start does not fetch an office suite it never uses).
# Further package names given as arguments are installed the same way (scripts/fuzz.sh uses that).
set -euo pipefail

WITH_TESTS=0
EXTRA=()
for arg in "$@"; do
  if [[ $arg == --tests ]]; then WITH_TESTS=1; else EXTRA+=("$arg"); fi
done

# Packages come without their recommendations, so everything a library only recommends but this
# program needs is named here: Qt's own dialog texts come
# from its translations, SQL needs the SQLite driver, pictures and windows need Qt's plugins.
PACKAGES=(
  # build
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  libuemf-dev
  # workbooks: libgsf opens the zip and OLE2 containers, libxlsxwriter writes xlsx
  libgsf-1-dev libxlsxwriter-dev
  # PDF bookmarks: qpdf rewrites the PDF that Qt writes
  libqpdf-dev
  # catalogs of the old program: its Paradox tables are read with pxlib
  pxlib-dev
  # the search's own SQL function is registered on the connection of Qt's SQLite driver
  libsqlite3-dev
  # automatic positions: callouts on scanned drawings are read with Tesseract
  libtesseract-dev
  # run time: Qt plugins (platforms, SQLite, image formats, SVG) and Qt's Russian texts
  libqt6sql6-sqlite qt6-qpa-plugins qt6-image-formats-plugins libqt6svg6 qt6-translations-l10n
  # run time: fonts of the program's drawings
  fonts-dejavu-core fonts-dejavu-extra fonts-urw-base35
  # run time: the reports' font (Liberation Sans: Cyrillic, the widths of the designs' system font)
  fonts-liberation2
  # run time: the desktop icons of the commands (drawn icons stand in without a theme)
  adwaita-icon-theme
  # run time: Tesseract's Russian and English data for reading callouts
  tesseract-ocr-rus tesseract-ocr-eng
)
PACKAGES+=("${EXTRA[@]}")

TEST_PACKAGES=(
  # tests and tools
  libgtest-dev googletest
  sqlite3 poppler-utils xauth xvfb
  # the PDF outline is read back with qpdf --json
  qpdf
  # report tests: XHTML is checked by xmllint, RTF opened by LibreOffice (headless, no Java needed);
  # exchange tests: LibreOffice Calc makes the xls workbooks of other programs
  libxml2-utils libreoffice-writer-nogui libreoffice-calc-nogui
  # second readers of scripts/realfiles-workbooks.sh (xlsx, xls)
  python3-openpyxl python3-xlrd
  # read-only workspaces are read as an unprivileged user: setpriv (essential, named all the same)
  util-linux
  # scripts/medium.sh writes the distribution medium's ISO image
  xorriso
  # the web edition is driven in headless Chromium through Selenium (fonts-liberation: Chromium recommends it)
  chromium chromium-driver python3-selenium fonts-liberation
)
if ((WITH_TESTS)); then PACKAGES+=("${TEST_PACKAGES[@]}"); fi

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
