#!/usr/bin/env bash
# Installs what is missing, builds t2kdraw with the release preset and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >&2
extra=()
# The release preset builds the benchmarks too; t2kdraw does not need them.
[ -f bench/CMakeLists.txt ] || extra=(-DT2K_BUILD_BENCH=OFF)
cmake --preset release "${extra[@]}" >/dev/null
cmake --build --preset release --target t2kdraw >&2
echo "$PWD/build/release/tools/t2kdraw/t2kdraw"
