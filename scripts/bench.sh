#!/usr/bin/env bash
# The side-by-side benchmark: installs the peer libraries it compares with (cairo and pixman, with
# pkg-config) and the plotting package, builds the release preset's t2k_peers and runs it.
#   bash scripts/bench.sh [t2k_peers options]    e.g. --rounds 15, --quick
# Writes the table to standard output, docs/performance.json and the chart docs/performance.png.
# Nothing here is needed to build or use the driver.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
packages=(libpixman-1-dev libcairo2-dev pkg-config python3-matplotlib)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
cmake --preset release >/dev/null
cmake --build --preset release -j "${T2K_JOBS:-4}" --target t2k_peers
build/release/bench/peers/t2k_peers --json docs/performance.json "$@"
/usr/bin/python3 bench/peers/chart.py docs/performance.json docs/performance.png
