#!/usr/bin/env bash
# Installs a configured build into a scratch prefix and builds tests/install/consumer.c against
# it twice: with pkg-config and with find_package(t2kdrv). Both programs must run.
#   scripts/check-install.sh BUILD_DIR SCRATCH_DIR [EXTRA_C_FLAGS [C_COMPILER]]
set -euo pipefail
build=$(realpath "$1")
scratch=$(realpath -m "$2")
flags=${3:-}
compiler=${4:-cc}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
rm -rf "$scratch"
mkdir -p "$scratch"
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null

# Find the .pc file wherever LIBDIR put it.
pc=$(find "$scratch/prefix" -name t2kdrv.pc)
libdir=$(dirname "$(dirname "$pc")")
test -x "$scratch/prefix/bin/t2kdraw"
# shellcheck disable=SC2046 # pkg-config gives several words
"$compiler" $flags "$source_dir/tests/install/consumer.c" -o "$scratch/pkg-config-consumer" \
  $(PKG_CONFIG_PATH="$(dirname "$pc")" pkg-config --cflags --libs t2kdrv)
LD_LIBRARY_PATH="$libdir" "$scratch/pkg-config-consumer"

cmake -S "$source_dir/tests/install" -B "$scratch/cmake-consumer" -G Ninja \
  -DCMAKE_PREFIX_PATH="$scratch/prefix" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_C_COMPILER="$compiler" >/dev/null
cmake --build "$scratch/cmake-consumer" >/dev/null
"$scratch/cmake-consumer/consumer"  # the package's target carries the library's path
