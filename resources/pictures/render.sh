#!/bin/bash
# Draws the bundle's pictures from their vector sources: every row of
# pictures.txt at 1x and 2x into resources/bundle/, and lists the files in
# ResourceInventory.txt (its other lines are kept). Needs rsvg-convert
# (Debian package librsvg2-bin); run it after changing a source or a row,
# and commit the pictures it writes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bundle="$here/../bundle"
inventory="$bundle/ResourceInventory.txt"
command -v rsvg-convert >/dev/null || { echo "render.sh needs rsvg-convert (librsvg2-bin)" >&2; exit 1; }

listed=$(mktemp)
trap 'rm -f "$listed"' EXIT
grep -v -E '^(pic|img)[A-Za-z0-9_]*(@2x)?\.png$' "$inventory" >"$listed" || true
while read -r name source width height; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  for scale in 1 2; do
    suffix=$([ "$scale" = 2 ] && echo "@2x" || true)
    rsvg-convert --width=$((width * scale)) --height=$((height * scale)) --keep-aspect-ratio \
      --output="$bundle/$name$suffix.png" "$here/$source"
    echo "$name$suffix.png" >>"$listed"
  done
done <"$here/pictures.txt"
cp "$listed" "$inventory"
