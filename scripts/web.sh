#!/usr/bin/env bash
# Builds the browser playground (preset web) and serves it on 127.0.0.1, printing the address.
#   bash scripts/web.sh            # port 8642, or PORT=N bash scripts/web.sh
#   bash scripts/web.sh --build    # build only
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh build web
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
site=$PWD/build/web/web/site
[ "${1:-}" = "--build" ] && { echo "built $site"; exit 0; }
port=${PORT:-8642}
echo "serving the playground at http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
