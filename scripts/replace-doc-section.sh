#!/usr/bin/env bash
# Puts standard input into FILE between the lines "<!-- begin NAME -->" and
# "<!-- end NAME -->", replacing what stood there and leaving the rest of the
# file as it is; appends the marked section when FILE has none. Each
# benchmark script owns one section of a shared report this way.
# Usage: replace-doc-section.sh NAME FILE < section.md
set -euo pipefail
name=$1
file=$2
begin="<!-- begin $name -->"
end="<!-- end $name -->"
section=$(mktemp)
touch "$file"
# Beside the file, so that the last step is a rename within one file system.
rewritten=$(mktemp "$file.XXXXXX")
trap 'rm -f "$section" "$rewritten"' EXIT
cat >"$section"
if grep -qxF "$begin" "$file"; then
  awk -v begin="$begin" -v end="$end" -v section="$section" '
    $0 == begin { print; while ((getline line < section) > 0) print line; skipping = 1; next }
    $0 == end { skipping = 0 }
    !skipping { print }' "$file" >"$rewritten"
else
  { cat "$file"; [ -s "$file" ] && echo; echo "$begin"; cat "$section"; echo "$end"; } >"$rewritten"
fi
chmod --reference="$file" "$rewritten"
mv "$rewritten" "$file"
