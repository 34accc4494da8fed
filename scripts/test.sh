#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the debug build, then ASan + UBSan, then
# the browser playground (WebAssembly) in headless chromium against the debug build's t2kdraw.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh build test web
jobs=${JOBS:-$(nproc)}  # JOBS=4 bash scripts/test.sh on a shared machine
for preset in dev asan web; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
