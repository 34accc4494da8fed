#!/usr/bin/env bash
# Builds the browser playground (preset web) and serves it on 127.0.0.1, printing the address.
#   bash scripts/web.sh            # port 8642, or PORT=N bash scripts/web.sh
#   bash scripts/web.sh --build    # build only
set -euo pipefail
cd "$(dirname "$0")/.."
port=${PORT:-8642}
if [ "${1:-}" != "--build" ]; then
  if ! [[ "$port" =~ ^[0-9]+$ ]] || ((port < 1 || port > 65535)); then
    echo "web.sh: PORT wants a port number from 1 to 65535, not '$port'" >&2
    exit 2
  fi
  # The server would stop with a traceback on a port in use: say so, before building.
  if ! python3 - "$port" <<'PY'
import socket, sys
with socket.socket() as s:
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)  # as http.server binds
    try:
        s.bind(("127.0.0.1", int(sys.argv[1])))
    except OSError as e:
        sys.exit(f"web.sh: cannot serve on 127.0.0.1:{sys.argv[1]}: {e.strerror}")
PY
  then
    echo "web.sh: another program has the port; PORT=N bash scripts/web.sh serves on port N" >&2
    exit 1
  fi
fi
bash scripts/setup.sh build web
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
site=$PWD/build/web/web/site
[ "${1:-}" = "--build" ] && { echo "built $site"; exit 0; }
echo "serving the playground at http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
