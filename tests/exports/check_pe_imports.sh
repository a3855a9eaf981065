#!/usr/bin/env bash
# Checks the import table of a Windows program or DLL, as objdump -p shows it.
#
#   check_pe_imports.sh OBJDUMP FILE --allow DLL... [--by-ordinal DLL ORDINAL...]
#
# Every imported DLL must be one of --allow (case does not matter). A DLL
# given with --by-ordinal must be imported by ordinal only, and only through
# the ordinals listed, and must be imported.
set -euo pipefail
[[ $# -ge 4 ]] || { echo "usage: $0 OBJDUMP FILE --allow DLL... [--by-ordinal DLL N...]" >&2; exit 2; }
objdump=$1 file=$2
shift 2
allow=() ordinal_dll="" ordinals=()
list=""
for arg in "$@"; do
  case "$arg" in
    --allow) list=allow ;;
    --by-ordinal) list=dll ;;
    *)
      case "$list" in
        allow) allow+=("${arg,,}") ;;
        dll) ordinal_dll="${arg,,}"; list=ordinals ;;
        ordinals) ordinals+=("$arg") ;;
        *) echo "unexpected argument $arg" >&2; exit 2 ;;
      esac ;;
  esac
done
[[ -f "$file" ]] || { echo "FAIL: $file does not exist" >&2; exit 1; }
base=$(basename "$file")

# "DLL Name: X" starts a DLL; its members follow as "<vma> <hint/ordinal> <name>",
# where a member imported by ordinal has the name "<none>". Its ordinal is the
# low 16 bits of the entry (the vma column, with the ordinal flag in its top
# bit: 32 bits in a PE32 file, 64 in a PE32+ one, whose objdump prints the
# ordinal column in hexadecimal, where a PE32 one prints it in decimal).
imports=$("$objdump" -p "$file" | awk '
  /^\tDLL Name: / { dll = tolower($3); print "dll", dll; next }
  /^\tvma:/ { next }
  dll != "" && /^\t[0-9a-f]+\t/ {
    if ($3 == "<none>") print "member", dll, "0x" substr($1, length($1) - 3), $3
    else print "member", dll, $2, $3
    next
  }')

fail=0
dlls=$(awk '$1 == "dll" { print $2 }' <<<"$imports" | sort -u)
for dll in $dlls; do
  ok=0
  for a in "${allow[@]}"; do [[ "$dll" == "$a" ]] && ok=1; done
  if [[ $ok -eq 0 ]]; then
    echo "FAIL: $base imports $dll, which is not one of: ${allow[*]}"
    fail=1
  fi
done

if [[ -n "$ordinal_dll" ]]; then
  if grep -qx "$ordinal_dll" <<<"$dlls"; then
    by_name=$(awk -v d="$ordinal_dll" '$1 == "member" && $2 == d && $4 != "<none>" { print $4 }' <<<"$imports")
    if [[ -n "$by_name" ]]; then
      echo "FAIL: $base imports from $ordinal_dll by name, expected ordinals only: $(echo $by_name)"
      fail=1
    fi
    used=$(awk -v d="$ordinal_dll" '$1 == "member" && $2 == d && $4 == "<none>" { print $3 }' <<<"$imports" |
           while read -r hex; do echo $((hex)); done | sort -n)
    for n in $used; do
      ok=0
      for o in "${ordinals[@]}"; do [[ "$n" == "$o" ]] && ok=1; done
      if [[ $ok -eq 0 ]]; then
        echo "FAIL: $base imports ordinal $n of $ordinal_dll, which is not one of: ${ordinals[*]}"
        fail=1
      fi
    done
    echo "$base imports from $ordinal_dll by ordinal: $(echo $used)"
  else
    echo "FAIL: $base does not import $ordinal_dll at all"
    fail=1
  fi
fi
[[ $fail -eq 0 ]] || exit 1
echo "OK: $base imports only: $(echo $dlls)"
