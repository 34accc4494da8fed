#!/usr/bin/env bash
# Installs a configured build into a scratch prefix and builds tests/install/consumer.c, a C
# program, against it four ways: with pkg-config (t2kdrv and t2kdrv-static) and with
# find_package(t2kdrv) (t2kdrv::t2kdrv and t2kdrv::t2kdrv_static). Every program must run as
# README says, with no LD_LIBRARY_PATH.
#   scripts/check-install.sh BUILD_DIR SCRATCH_DIR [EXTRA_C_FLAGS [C_COMPILER]]
set -euo pipefail
build=$(realpath "$1")
scratch=$(realpath -m "$2")
flags=${3:-}
compiler=${4:-cc}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
rm -rf "$scratch"
mkdir -p "$scratch"
if ! cmake --install "$build" --prefix "$scratch/prefix" >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log" >&2
  echo "check-install: 'cmake --install $build' failed; build the 'installable' target first" >&2
  exit 1
fi

# Find the .pc files wherever LIBDIR put them.
pc=$(find "$scratch/prefix" -name t2kdrv.pc)
test -x "$scratch/prefix/bin/t2kdraw"
test -f "$(dirname "$pc")/t2kdrv-static.pc"
for module in t2kdrv t2kdrv-static; do
  # shellcheck disable=SC2046 # pkg-config gives several words
  "$compiler" $flags "$source_dir/tests/install/consumer.c" -o "$scratch/pkg-config-$module" \
    $(PKG_CONFIG_PATH="$(dirname "$pc")" pkg-config --cflags --libs "$module")
  env -u LD_LIBRARY_PATH "$scratch/pkg-config-$module"
done
# The static program must not need the shared library at all.
if ldd "$scratch/pkg-config-t2kdrv-static" | grep -q libt2kdrv; then
  echo "check-install: the t2kdrv-static program links the shared library" >&2
  exit 1
fi

cmake -S "$source_dir/tests/install" -B "$scratch/cmake-consumer" -G Ninja \
  -DCMAKE_PREFIX_PATH="$scratch/prefix" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_C_COMPILER="$compiler" >/dev/null
cmake --build "$scratch/cmake-consumer" >/dev/null
env -u LD_LIBRARY_PATH "$scratch/cmake-consumer/consumer"  # the package's target carries the path
env -u LD_LIBRARY_PATH "$scratch/cmake-consumer/consumer_static"
