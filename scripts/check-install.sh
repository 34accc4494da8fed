#!/usr/bin/env bash
# Installs a configured build into a scratch prefix, checks what is there (the files, the headers,
# the version, an installed copy using the image installed beside it) and builds
# tests/install/consumer.c, a C program, against it four ways: with pkg-config (t2kdrv and
# t2kdrv-static) and with find_package(t2kdrv) (t2kdrv::t2kdrv and t2kdrv::t2kdrv_static). Every
# program must run as README says, with no LD_LIBRARY_PATH.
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

fail() { echo "check-install: $*" >&2; exit 1; }
prefix=$scratch/prefix
# Find the .pc files wherever LIBDIR put them.
pc=$(find "$prefix" -name t2kdrv.pc)
test -f "$(dirname "$pc")/t2kdrv-static.pc" || fail "no t2kdrv-static.pc"
image=$prefix/share/t2kdrv/T2KHIRES.DRV
for file in bin/t2kdraw share/t2kdrv/T2KHIRES.DRV share/t2kdrv/T2KRUN.COM \
            share/man/man1/t2kdraw.1.gz share/doc/t2kdrv/LICENSE share/doc/t2kdrv/CHANGELOG.md; do
  test -s "$prefix/$file" || fail "$file is not installed"
done
# The C API's header and the version it includes, and nothing else.
headers=$(find "$prefix/include/t2kdrv" -type f -printf '%f\n' | sort | tr '\n' ' ')
[ "$headers" = "t2kdrv.h version.h " ] || fail "installed headers: $headers"
version=$(sed -n 's/^#define T2KDRV_VERSION "\(.*\)"$/\1/p' "$prefix/include/t2kdrv/version.h")
[ "$("$prefix/bin/t2kdraw" --version)" = "t2kdraw $version" ] || fail "t2kdraw --version"

# An installed copy runs on the image installed beside it, before the build's: with that file
# spoilt, the image engine must fail, and with it whole, work.
draw() { printf 'OpenDisplay @w 1 @s\nSetClipWindow 0 0 639 399\nDrawLine 0 0 9 9\n' |
  "$prefix/bin/t2kdraw" --engine image -o "$scratch/line.pbm" -; }
draw 2>"$scratch/draw.err" || fail "installed t2kdraw --engine image: $(cat "$scratch/draw.err")"
mv "$image" "$image.whole"
echo "not an image" >"$image"
spoilt_image_fails() {
  if "$@" >/dev/null 2>"$scratch/spoilt.err"; then
    fail "$* ran on another image than $image"
  fi
  grep -q "$image" "$scratch/spoilt.err" || fail "$*: $(cat "$scratch/spoilt.err")"
}
spoilt_image_fails draw
for module in t2kdrv t2kdrv-static; do
  # shellcheck disable=SC2046 # pkg-config gives several words
  "$compiler" $flags "$source_dir/tests/install/consumer.c" -o "$scratch/pkg-config-$module" \
    $(PKG_CONFIG_PATH="$(dirname "$pc")" pkg-config --cflags --libs "$module")
done
# A program linked with the shared library finds the image beside that library.
spoilt_image_fails env -u LD_LIBRARY_PATH T2K_ENGINE=image "$scratch/pkg-config-t2kdrv"
mv "$image.whole" "$image"
for module in t2kdrv t2kdrv-static; do
  env -u LD_LIBRARY_PATH "$scratch/pkg-config-$module"
done
env -u LD_LIBRARY_PATH T2K_ENGINE=image "$scratch/pkg-config-t2kdrv"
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
