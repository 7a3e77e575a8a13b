#!/usr/bin/env bash
# Renders packaging/icons/quorin.svg to the PNG sizes the hicolor theme installs beside it.
# Run it after changing the drawing; it needs rsvg-convert (Debian librsvg2-bin), which only
# this script uses, so the build does not depend on it.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
icons="$root/packaging/icons"
for size in 16 24 32 48 64 128 256; do
  mkdir -p "$icons/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" "$icons/quorin.svg" -o "$icons/${size}x${size}/quorin.png"
done
