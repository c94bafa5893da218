#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for SECONDS (600); with
# names after SECONDS, only those fuzzers.
#   scripts/fuzz.sh [SECONDS] [FUZZER...]
# Findings go to build-fuzz/artifacts/, logs to build-fuzz/logs/; the corpus grows between runs.
set -euo pipefail
cd "$(dirname "$0")/.."

# One line per fuzzer, each a target of fuzz/CMakeLists.txt.
FUZZERS=(
  pcx_fuzzer
  dxf_fuzzer
  emf_check_fuzzer
  wmf_check_fuzzer
  emf_plus_fuzzer
  emf_strokes_fuzzer
  wmf_strokes_fuzzer
  cat_path_fuzzer
  form_storage_fuzzer
  xlsx_xml_fuzzer
  ods_xml_fuzzer
  biff_fuzzer
  biff_legacy_fuzzer
  csv_fuzzer
  paradox_fuzzer
)

SECONDS_EACH=${1:-600}
if (($# > 1)); then FUZZERS=("${@:2}"); fi
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
JOBS=${JOBS:-$(nproc)}

scripts/install-deps.sh clang libclang-rt-14-dev

LAUNCHER=()
if command -v ccache >/dev/null; then LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ "${LAUNCHER[@]}" \
  -DECAT_FUZZ=ON -DECAT_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target make_corpus make_workbook_corpus make_paradox_corpus "${FUZZERS[@]}"

SEEDS="$BUILD_DIR/seeds"
rm -rf "$SEEDS"
"$BUILD_DIR/fuzz/make_corpus" "$SEEDS"
"$BUILD_DIR/fuzz/make_workbook_corpus" "$SEEDS"
"$BUILD_DIR/fuzz/make_paradox_corpus" "$SEEDS"
# Metafiles made by other programs, when the shared folder is there, seed the player's fuzzers.
for kind in emf wmf; do
  [[ -d ../shared/realfiles/$kind ]] && cp ../shared/realfiles/$kind/* "$SEEDS/" 2>/dev/null || true
done
mkdir -p "$BUILD_DIR/artifacts" "$BUILD_DIR/logs"

failed=0
summary=()
for fuzzer in "${FUZZERS[@]}"; do
  corpus="$BUILD_DIR/corpus/$fuzzer"
  log="$BUILD_DIR/logs/$fuzzer.log"
  mkdir -p "$corpus"
  echo "Running $fuzzer for $SECONDS_EACH s (log: $log)"
  status=0
  # New inputs go to the first folder; the seeds are only read.
  "$BUILD_DIR/fuzz/$fuzzer" "$corpus" "$SEEDS" -max_total_time="$SECONDS_EACH" -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$BUILD_DIR/artifacts/$fuzzer-" -print_final_stats=1 \
    >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  files=$(find "$corpus" -type f | wc -l)
  if ((status == 0)); then
    summary+=("$fuzzer: ok, ${runs:-?} runs in $SECONDS_EACH s, coverage ${cov:-?}, corpus $files files")
  else
    failed=1
    artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
    summary+=("$fuzzer: FAILED (exit $status) after ${runs:-?} runs; input ${artifact:-none}; see $log")
  fi
done

printf '%s\n' "${summary[@]}"
exit "$failed"
