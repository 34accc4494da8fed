#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the debug build, then ASan + UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh build test
jobs=${JOBS:-$(nproc)}  # JOBS=4 bash scripts/test.sh on a shared machine
for preset in dev asan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
