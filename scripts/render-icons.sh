#!/usr/bin/env bash
# Renders the icon's PNG sizes from data/icons/varnel.svg after a change to the
# drawing. The PNGs are kept in the repository, so building needs no renderer;
# this script needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../data/icons"
for size in 48 256; do
  mkdir -p "${size}x${size}"
  rsvg-convert -w "$size" -h "$size" varnel.svg -o "${size}x${size}/varnel.png"
done
