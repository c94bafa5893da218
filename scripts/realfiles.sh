#!/usr/bin/env bash
# Runs `ecat-cli picture` on every picture file of a folder (default ../shared/realfiles), each in
# its own process with a time limit, writes the renderings to build/realfiles/ and prints a table
# per format: tried, loaded, refused, crashed, timed out, milliseconds (median and max).
#   scripts/realfiles.sh [DIR] [SECONDS_EACH]
set -euo pipefail
cd "$(dirname "$0")/.."
DIR=${1:-../shared/realfiles}
LIMIT=${2:-30}
CLI=${ECAT_CLI:-build/ecat/cli/ecat-cli}
OUT=${REALFILES_OUT:-build/realfiles}
[[ -x "$CLI" ]] || { echo "build first: $CLI is missing" >&2; exit 1; }
[[ -d "$DIR" ]] || { echo "no folder $DIR" >&2; exit 1; }
mkdir -p "$OUT"
results="$OUT/results.tsv"
: >"$results"

while IFS= read -r -d '' file; do
  rel=${file#"$DIR"/}
  kind=${rel%%/*}
  [[ "$kind" == "$rel" ]] && kind=other
  [[ "$kind" == workbooks ]] && continue
  png="$OUT/${rel//\//__}.png"
  start=$(date +%s%N)
  status=0
  QT_QPA_PLATFORM=offscreen timeout -k 5 "$LIMIT" "$CLI" picture "$file" --out "$png" --max 1600 \
    >"$OUT/last.out" 2>"$OUT/last.err" || status=$?
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  case $status in
    0) outcome=loaded ;;
    1) outcome=refused ;;
    124|137) outcome=timeout ;;
    *) outcome=crashed ;;
  esac
  reason=$(tr '\t\n' '  ' <"$OUT/last.err" | head -c 200)
  printf '%s\t%s\t%s\t%s\t%s\n' "$kind" "$rel" "$outcome" "$ms" "$reason" >>"$results"
done < <(find "$DIR" -type f ! -name 'README*' -print0 | sort -z)

# Sorted by format and time, so that each format's median is read off in one pass (plain awk).
sort -t$'\t' -k1,1 -k4,4n "$results" | awk -F'\t' '
  function flush() {
    if (kind == "") return
    med = (n % 2) ? v[(n + 1) / 2] : int((v[n / 2] + v[n / 2 + 1]) / 2)
    printf "%-8s %6d %7d %8d %8d %9d %10d %7d\n", kind, n, c["loaded"], c["refused"], c["crashed"], c["timeout"], med, v[n]
  }
  BEGIN { printf "%-8s %6s %7s %8s %8s %9s %10s %7s\n", "format", "tried", "loaded", "refused", "crashed", "timed out", "median ms", "max ms" }
  $1 != kind { flush(); kind = $1; n = 0; split("", c); split("", v) }
  { n++; v[n] = $4; c[$3]++ }
  END { flush() }'
echo "details: $results; renderings: $OUT/"
