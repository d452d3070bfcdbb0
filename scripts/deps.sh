#!/usr/bin/env bash
# Installs the Debian packages ORVESA needs to build, run and test. When everything is present it
# does nothing and touches no package tool; a user who is not root is told what to install.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-multimedia-dev qt6-svg-dev libqt6opengl6-dev
  libgl1-mesa-dev
  libfreeimage-dev libpng-dev libjpeg-dev libtiff-dev libzip-dev zip unzip
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth
  gdal-bin libgdal-dev geographiclib-tools splat
  socat gpsd gpsd-clients direwolf
  imagemagick xclip poppler-utils
  fonts-dejavu-core
  clang libclang-rt-dev llvm lld
  python3 git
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

if [ "$(id -u)" -ne 0 ]; then
  echo "ORVESA needs these Debian packages. Install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
