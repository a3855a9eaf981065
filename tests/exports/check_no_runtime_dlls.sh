#!/usr/bin/env bash
# Checks that no program or DLL in a folder needs a MinGW runtime DLL
# (libgcc_s_*, libstdc++-*, libwinpthread-*): the runtimes are linked in.
#
#   check_no_runtime_dlls.sh OBJDUMP FOLDER
set -euo pipefail
[[ $# -eq 2 ]] || { echo "usage: $0 OBJDUMP FOLDER" >&2; exit 2; }
objdump=$1 folder=$2
shopt -s nullglob nocaseglob
files=("$folder"/*.exe "$folder"/*.dll)
[[ ${#files[@]} -gt 0 ]] || { echo "FAIL: no .exe or .dll in $folder"; exit 1; }
fail=0
for f in "${files[@]}"; do
  needs=$("$objdump" -p "$f" | awk '/^\tDLL Name: / { print $3 }' |
          grep -iE '^(libgcc_s|libstdc\+\+|libwinpthread|libgomp|libssp)' || true)
  if [[ -n "$needs" ]]; then
    echo "FAIL: $(basename "$f") needs $(echo $needs)"
    fail=1
  fi
done
[[ $fail -eq 0 ]] || exit 1
echo "OK: none of ${#files[@]} programs and DLLs needs a runtime DLL"
