#!/usr/bin/env bash
# Regenerates the pictures in docs/ from the scripts in examples/: docs/NAME.png for every
# examples/NAME.t2k, and docs/blocks-rows.png, the rows examples/blocks.t2k captures.
set -euo pipefail
cd "$(dirname "$0")/.."
t2kdraw=$(bash scripts/build-t2kdraw.sh)
mkdir -p docs
for script in examples/*.t2k; do
  name=$(basename "$script" .t2k)
  "$t2kdraw" -o "docs/$name.png" "$script"
  echo "docs/$name.png"
done
"$t2kdraw" --rows docs/blocks-rows.png examples/blocks.t2k
echo "docs/blocks-rows.png"
