#!/usr/bin/env bash
# Renders the shell's windows to docs/screenshots/*.png on the offscreen platform:
# the login window, the main strip with the menu window, a list, a header-and-detail form, a
# document, the stock balance (库存余额) of December computed over the demo documents, the
# statistics by store and month (出入库统计) as a cross table, and a
# print layout in the preview and the designer.
# Usage: scripts/screenshots.sh BUILD_DIR
set -euo pipefail

build="${1:?usage: scripts/screenshots.sh BUILD_DIR}"
root="$(cd "$(dirname "$0")/.." && pwd)"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
out="$root/docs/screenshots"

for program in quorin quorin-tool; do
  if [ ! -x "$build/bin/$program" ]; then
    echo "screenshots: $build/bin/$program is not built" >&2
    exit 1
  fi
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A fresh demo database, so the pictures never depend on anyone's working data.
"$build/bin/quorin-tool" init "$work/data2000.db" --demo >/dev/null

mkdir -p "$out"
QT_QPA_PLATFORM=offscreen "$build/bin/quorin" --db "$work/data2000.db" --screenshot "$out"
