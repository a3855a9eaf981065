#!/usr/bin/env bash
# The version resource of a PE file, as MinGW's windres reads it back: file
# and product version, a description, the original file name.
#   check_version_resource.sh WINDRES FILE VERSION ORIGINAL_NAME
set -uo pipefail
windres=$1 file=$2 version=$3 original=$4
rc=$("$windres" -i "$file" -O rc 2>&1) || { echo "$file: windres cannot read it: $rc"; exit 1; }
IFS=. read -r major minor patch <<<"$version"
expect=(
  "FILEVERSION $major, $minor, $patch, 0"
  "PRODUCTVERSION $major, $minor, $patch, 0"
  "VALUE \"FileVersion\", \"$version\""
  "VALUE \"ProductVersion\", \"$version\""
  "VALUE \"OriginalFilename\", \"$original\""
)
bad=0
for line in "${expect[@]}"; do
  grep -qF "$line" <<<"$rc" || { echo "$file: no $line in its version resource"; bad=1; }
done
grep -qE 'VALUE "FileDescription", "[^"]+"' <<<"$rc" || { echo "$file: no FileDescription"; bad=1; }
[[ $bad -eq 0 ]] && echo "$file: version $version, $original"
exit $bad
