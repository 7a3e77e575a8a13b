#!/usr/bin/env bash
# Installs every Debian package Quorin needs to build, test and run. Safe to run again:
# it asks apt only for what is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config mold
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-declarative-dev libgl-dev
  qt6-qpa-plugins
  qt6-translations-l10n
  libsqlite3-dev libsodium-dev libxlsxwriter-dev libpq-dev
  zlib1g-dev qt6-charts-dev libzint-dev
  cups printer-driver-cups-pdf zbar-tools
  postgresql-15
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-wqy-microhei adwaita-icon-theme
  unzip
  clang libclang-rt-14-dev
  desktop-file-utils dpkg-dev file groff-base
  poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
