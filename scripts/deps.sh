#!/usr/bin/env bash
# Installs the Debian packages ORVESA needs to build, run and test. Does nothing when all are present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6serialport6-dev qt6-multimedia-dev libqt6opengl6-dev
  libgl1-mesa-dev
  libfreeimage-dev libzip-dev zip unzip
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth
  gdal-bin geographiclib-tools splat
  python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
