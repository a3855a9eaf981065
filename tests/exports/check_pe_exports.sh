#!/usr/bin/env bash
# Checks the export table of a Windows DLL, as objdump -p shows it.
#
#   check_pe_exports.sh OBJDUMP FILE --names NAME...       exactly these names, each by name
#   check_pe_exports.sh OBJDUMP FILE --ordinals ORDINAL... exactly these ordinals, no names
set -euo pipefail
[[ $# -ge 4 ]] || { echo "usage: $0 OBJDUMP FILE --names NAME... | --ordinals N..." >&2; exit 2; }
objdump=$1 file=$2 mode=$3
shift 3
[[ -f "$file" ]] || { echo "FAIL: $file does not exist" >&2; exit 1; }
dump=$("$objdump" -p "$file")
base=$(basename "$file")

# Ordinals from "[   0] +base[ 100] 14b0 Export RVA"; names from the
# "[Ordinal/Name Pointer] Table" that follows.
ordinals=$(awk '
  /^Export Address Table -- Ordinal Base/ { sect = "eat"; next }
  /^\[Ordinal\/Name Pointer\] Table/      { sect = "";    next }
  sect == "eat" && /\+base\[/ { s = $0; sub(/.*\+base\[ */, "", s); sub(/\].*/, "", s); print s }
  /^$/ { sect = "" }' <<<"$dump" | sort -n)
names=$(awk '
  /^\[Ordinal\/Name Pointer\] Table/ { sect = "names"; next }
  sect == "names" && /^\t\[/ { print $NF }
  /^$/ { sect = "" }' <<<"$dump" | sort)

fail=0
compare() {  # what expected actual
  if [[ "$2" != "$3" ]]; then
    echo "FAIL: $base export $1 differ from what is expected"
    diff <(echo "$2") <(echo "$3") | sed -n 's/^</  missing:    /p; s/^>/  unexpected: /p'
    fail=1
  fi
}

case "$mode" in
  --names)
    expected=$(printf '%s\n' "$@" | sort)
    compare names "$expected" "$names"
    count=$(grep -c . <<<"$ordinals" || true)
    if [[ "$count" -ne $# ]]; then
      echo "FAIL: $base has $count exported entries, expected $# (one per name)"
      fail=1
    fi
    summary="names: $(echo $names)"
    ;;
  --ordinals)
    expected=$(printf '%s\n' "$@" | sort -n)
    compare ordinals "$expected" "$ordinals"
    if [[ -n "$names" ]]; then
      echo "FAIL: $base exports names, expected ordinals only: $(echo $names)"
      fail=1
    fi
    summary="ordinals: $(echo $ordinals), no names"
    ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac
[[ $fail -eq 0 ]] || exit 1
echo "OK: $base exports $summary"
