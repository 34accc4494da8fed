#!/usr/bin/env bash
# Builds t2kdraw and draws examples/showcase.t2k into showcase.png in the repository's root.
set -euo pipefail
cd "$(dirname "$0")/.."
t2kdraw=$(bash scripts/build-t2kdraw.sh)
"$t2kdraw" -o showcase.png examples/showcase.t2k
echo "wrote $PWD/showcase.png"
