#!/usr/bin/env bash
# The side-by-side benchmark: installs the peer libraries it compares with (cairo and pixman, with
# pkg-config) and the plotting package, builds the release preset's t2k_peers and runs it.
#   bash scripts/bench.sh [t2k_peers options]    e.g. --rounds 15, --quick
# Writes the tables to standard output, the figures as JSON and the chart drawn from them: a full
# run to docs/performance.json and docs/performance.png, the page's figures; a --quick look to
# build/release/performance-quick.json and .png, leaving the page's figures alone.
# T2K_FAST_PATHS=OFF bash scripts/bench.sh runs the same with every fast path off (the general
# paths the real-mode image takes), built in build/release-general, and writes its JSON there,
# leaving docs/ as it is. Nothing here is needed to build or use the driver.
set -euo pipefail
cd "$(dirname "$0")/.."
out=docs/performance
for arg in "$@"; do
  if [ "$arg" = --quick ]; then out=build/release/performance-quick; fi
done
bash scripts/setup.sh build bench peers
if [ "${T2K_FAST_PATHS:-ON}" = OFF ]; then
  cmake --preset release -B build/release-general -DT2K_FAST_PATHS=OFF >/dev/null
  cmake --build build/release-general -j "${T2K_JOBS:-4}" --target t2k_peers
  build/release-general/bench/peers/t2k_peers --json build/release-general/performance.json "$@"
  exit 0
fi
cmake --preset release >/dev/null
cmake --build --preset release -j "${T2K_JOBS:-4}" --target t2k_peers
build/release/bench/peers/t2k_peers --json "$out.json" "$@"
/usr/bin/python3 bench/peers/chart.py "$out.json" "$out.png"
echo "figures: $out.json, chart: $out.png"
