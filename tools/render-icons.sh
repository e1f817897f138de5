#!/usr/bin/env bash
# Renders the PNG sizes of the icon from its SVG (data/icons/*x*/), for the
# desktop menus and the window. Run by hand after changing the SVG; needs
# rsvg-convert (apt-get install librsvg2-bin).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
svg="$root/data/icons/io.github.vorella.Vorella.svg"
for size in 16 24 32 48 64 128 256 512; do
  mkdir -p "$root/data/icons/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" "$svg" -o "$root/data/icons/${size}x${size}/io.github.vorella.Vorella.png"
done
