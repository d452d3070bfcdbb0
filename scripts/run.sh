#!/usr/bin/env bash
# Installs what is missing, builds, and starts ORVESA. The very first start (no settings file yet)
# opens the sample project, so there is a map with units to look at straight away.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
settings="${XDG_CONFIG_HOME:-$HOME/.config}/Orvessa/Orvessa.ini"
sample="$PWD/build/bin/sample/Sample.net"
if [ "$#" -eq 0 ] && [ ! -e "$settings" ] && [ -f "$sample" ]; then
  exec ./build/bin/ORVESA "$sample"
fi
exec ./build/bin/ORVESA "$@"
