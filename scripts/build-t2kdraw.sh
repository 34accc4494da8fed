#!/usr/bin/env bash
# Installs what is missing, builds t2kdraw and the libraries with the release preset (everything
# `cmake --install build/release` copies) and prints t2kdraw's path.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh build >&2
cmake --preset release >/dev/null
cmake --build --preset release --target installable ${JOBS:+-j "$JOBS"} >&2
echo "$PWD/build/release/tools/t2kdraw/t2kdraw"
