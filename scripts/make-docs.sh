#!/usr/bin/env bash
# Regenerates docs/ from the code and the examples:
#   docs/slots.md          the slot reference, written by t2kdraw --reference-markdown
#   docs/slots/NAME.png    every examples/slots/NAME.t2k, the part of the screen its '# crop:'
#                          line names (default 0,0,160,96), enlarged twice
#   docs/NAME.png          every examples/NAME.t2k, the whole screen
#   docs/blocks-rows.png   the rows examples/blocks.t2k captures
set -euo pipefail
cd "$(dirname "$0")/.."
t2kdraw=$(bash scripts/build-t2kdraw.sh)
mkdir -p docs/slots
"$t2kdraw" --reference-markdown >docs/slots.md
echo "docs/slots.md"
rm -f docs/slots/*.png
for script in examples/slots/*.t2k; do
  name=$(basename "$script" .t2k)
  crop=$(sed -n 's/^# crop: *//p' "$script" | head -n 1)
  "$t2kdraw" -o "docs/slots/$name.png" --scale 2 --crop "${crop:-0,0,160,96}" "$script"
done
echo "docs/slots/*.png"
for script in examples/*.t2k; do
  name=$(basename "$script" .t2k)
  "$t2kdraw" -o "docs/$name.png" "$script"
  echo "docs/$name.png"
done
"$t2kdraw" --rows docs/blocks-rows.png examples/blocks.t2k
echo "docs/blocks-rows.png"
