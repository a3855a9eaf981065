#!/usr/bin/env bash
# Checks that a shared object exports exactly the given names (dynamic symbol
# table, defined symbols only).
#
#   check_elf_exports.sh NM FILE NAME...
set -euo pipefail
[[ $# -ge 3 ]] || { echo "usage: $0 NM FILE NAME..." >&2; exit 2; }
nm_tool=$1 file=$2
shift 2
[[ -f "$file" ]] || { echo "FAIL: $file does not exist" >&2; exit 1; }

actual=$("$nm_tool" -D --defined-only "$file" | awk 'NF >= 3 { print $3 }' | sed 's/@.*//' | sort -u)
expected=$(printf '%s\n' "$@" | sort -u)

if [[ "$actual" != "$expected" ]]; then
  echo "FAIL: $(basename "$file") exports differ from what is expected"
  diff <(echo "$expected") <(echo "$actual") | sed -n 's/^</  missing:    /p; s/^>/  unexpected: /p'
  exit 1
fi
echo "OK: $(basename "$file") exports exactly: $(echo $actual)"
