#!/usr/bin/env bash
# Runs T2KRUN.COM under DOSBox (headless, with realmode/host/dosbox.conf) and compares each result
# file with the same session replayed through the C API (t2krun-compare).
#
#   scripts/dosbox-run.sh [-b BUILD_DIR] [-o OUT_DIR] [CALLS ...]
#
# Without CALLS the program plays its fixed session and writes OUT_DIR/T2KRUN.OUT; with calls
# files it plays each and writes OUT_DIR/NAME.OUT beside a copy of the calls file. BUILD_DIR is
# the build that holds T2KRUN.COM, T2KHIRES.DRV and t2krun-compare (default build/dev); OUT_DIR
# defaults to dosbox-run/. Exit status 0 when every result agrees with the replay, 1 otherwise.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/dev
out=dosbox-run
while getopts "b:o:" option; do
  case $option in
    b) build=$OPTARG ;;
    o) out=$OPTARG ;;
    *) sed -n '2,11p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
compare=$build/tools/t2krun/t2krun-compare
for file in "$build/realmode/host/T2KRUN.COM" "$build/realmode/T2KHIRES.DRV" "$compare"; do
  [[ -e $file ]] || { echo "dosbox-run: $file is missing: build first (cmake --build --preset dev)" >&2; exit 2; }
done
command -v dosbox >/dev/null || { echo "dosbox-run: dosbox is not installed (bash scripts/setup.sh test)" >&2; exit 2; }

mkdir -p "$out"
out=$(cd "$out" && pwd)
drive=$(mktemp -d)
trap 'rm -rf "$drive"' EXIT
cp "$build/realmode/host/T2KRUN.COM" "$build/realmode/T2KHIRES.DRV" "$drive/"
batch=""
names=()
n=0
for calls in "$@"; do
  name=$(printf 'S%03d' "$n")
  cp "$calls" "$drive/$name.CAL"
  cp "$calls" "$out/$name.CAL"
  batch+="T2KRUN $name.CAL $name.OUT > $name.TXT"$'\r\n'
  names+=("$name")
  n=$((n + 1))
done
if ((n == 0)); then
  batch="T2KRUN > T2KRUN.TXT"$'\r\n'
fi
printf '%s' "$batch" > "$drive/RUN.BAT"
(cd "$drive" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 600 dosbox \
  -conf "$root/realmode/host/dosbox.conf" -c "mount c \"$drive\"" -c "c:" -c "call RUN.BAT" \
  -c "exit" > dosbox.log 2>&1) || true

status=0
if ((n == 0)); then
  cp "$drive/T2KRUN.TXT" "$out/" 2>/dev/null || true
  if [[ -e $drive/T2KRUN.OUT ]]; then
    cp "$drive/T2KRUN.OUT" "$out/"
    "$compare" --program "$build/realmode/host/T2KRUN.COM" "$out/T2KRUN.OUT" || status=1
  else
    echo "dosbox-run: no T2KRUN.OUT; DOSBox said:" >&2; cat "$drive/dosbox.log" >&2; status=1
  fi
fi
for name in "${names[@]}"; do
  cp "$drive/$name.TXT" "$out/" 2>/dev/null || true
  if [[ -e $drive/$name.OUT ]]; then
    cp "$drive/$name.OUT" "$out/"
    "$compare" --program "$build/realmode/host/T2KRUN.COM" "$out/$name.OUT" "$out/$name.CAL" || status=1
  else
    echo "dosbox-run: no $name.OUT; the program printed: $(cat "$drive/$name.TXT" 2>/dev/null)" >&2
    status=1
  fi
done
exit $status
