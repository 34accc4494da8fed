#!/usr/bin/env bash
# Builds t2kdraw and the libraries and draws examples/showcase.t2k into showcase.png in the
# repository's root.
set -euo pipefail
cd "$(dirname "$0")/.."
t2kdraw=$(bash scripts/build-t2kdraw.sh)
"$t2kdraw" -o showcase.png examples/showcase.t2k
echo "wrote $PWD/showcase.png"
echo "t2kdraw is $t2kdraw (not on PATH: cmake --install build/release --prefix DIR puts it in DIR/bin)"
