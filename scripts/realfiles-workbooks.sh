#!/usr/bin/env bash
# Runs `ecat-cli workbook` on every file of a folder of workbooks (default
# ../shared/realfiles/workbooks), each sheet in its own process with a time limit, and compares
# the cells with a second reader where one is at hand: openpyxl for xlsx and xlsm, xlrd
# (python3-xlrd, when installed) for xls, Python's csv module for csv, LibreOffice headless (when
# installed) for ods and for xls without xlrd. Prints one line per file and a table per format:
# files, read, read identically, refused, crashed, timed out.
#   scripts/realfiles-workbooks.sh [DIR] [SECONDS_EACH]
set -euo pipefail
cd "$(dirname "$0")/.."
DIR=${1:-../shared/realfiles/workbooks}
LIMIT=${2:-30}
CLI=${ECAT_CLI:-build/ecat/cli/ecat-cli}
OUT=${REALFILES_OUT:-build/realfiles-workbooks}
[[ -x "$CLI" ]] || { echo "build first: $CLI is missing" >&2; exit 1; }
[[ -d "$DIR" ]] || { echo "no folder $DIR" >&2; exit 1; }
rm -rf "$OUT"
mkdir -p "$OUT"
results="$OUT/results.tsv"
: >"$results"
# Debian's python3 has python3-openpyxl.
PYTHON=${PYTHON:-/usr/bin/python3}
SOFFICE=$(command -v soffice || command -v libreoffice || true)

# The second reader's sheets as our output files, or nothing when there is none for the format.
reference() { # FILE FORMAT FOLDER
  local file=$1 format=$2 folder=$3
  mkdir -p "$folder"
  case $format in
    xlsx|csv) "$PYTHON" scripts/workbook_reference.py "$file" "$folder" ;;
    xls)
      if "$PYTHON" -c 'import xlrd' 2>/dev/null; then
        "$PYTHON" scripts/workbook_reference.py "$file" "$folder"
        return
      fi ;&
    ods)
      [[ -n "$SOFFICE" ]] || return 1
      local copy="$folder/in.$format"
      cp "$file" "$copy"
      timeout -k 5 120 "$SOFFICE" --headless --convert-to xlsx --outdir "$folder" "$copy" >/dev/null 2>&1 || return 1
      "$PYTHON" scripts/workbook_reference.py "$folder/in.xlsx" "$folder" ;;
    *) return 1 ;;
  esac
}

while IFS= read -r -d '' file; do
  name=$(basename "$file")
  ext=${name##*.}
  ext=${ext,,}
  case $ext in xlsx|xlsm) format=xlsx ;; *) format=$ext ;; esac
  ours="$OUT/$name/ours"
  mkdir -p "$ours"
  outcome=read
  sheet=1
  while :; do
    status=0
    timeout -k 5 "$LIMIT" "$CLI" workbook "$file" --sheet "$sheet" >"$ours/$sheet.tsv" 2>"$ours/$sheet.err" || status=$?
    if ((status == 0)); then
      sheet=$((sheet + 1))
      continue
    fi
    rm -f "$ours/$sheet.tsv"
    if ((status == 1)) && grep -q "there is no sheet" "$ours/$sheet.err" && ((sheet > 1)); then
      break
    fi
    case $status in
      1) outcome=refused ;;
      124|137) outcome="timed out" ;;
      *) outcome=crashed ;;
    esac
    break
  done
  same="-"
  detail=""
  if [[ $outcome == read ]]; then
    theirs="$OUT/$name/theirs"
    if reference "$file" "$format" "$theirs" 2>"$OUT/$name/reference.err"; then
      if detail=$("$PYTHON" scripts/workbook_compare.py "$ours" "$theirs"); then
        same=yes
      else
        same=no
      fi
    fi
  else
    detail=$(head -c 300 "$ours/$sheet.err" | tr '\n' ' ')
  fi
  printf '%s\t%s\t%s\t%s\t%s\n' "$format" "$name" "$outcome" "$same" "$detail" >>"$results"
  printf '%-6s %-70s %-10s identical: %-3s %s\n' "$format" "$name" "$outcome" "$same" "${detail:0:200}"
done < <(find "$DIR" -maxdepth 1 -type f ! -name 'README*' -print0 | sort -z)

echo
printf '%-6s %6s %6s %10s %8s %8s %10s\n' format files read identical refused crashed "timed out"
awk -F'\t' '
  { files[$1]++; if ($3 == "read") read[$1]++; if ($4 == "yes") same[$1]++; if ($4 == "-" && $3 == "read") nocmp[$1]++
    if ($3 == "refused") refused[$1]++; if ($3 == "crashed") crashed[$1]++; if ($3 == "timed out") slow[$1]++ }
  END { for (f in files) printf "%-6s %6d %6d %10s %8d %8d %10d\n", f, files[f], read[f],
        (nocmp[f] == read[f] && read[f] > 0) ? "n/a" : sprintf("%d", same[f]), refused[f], crashed[f], slow[f] }' "$results" | sort
