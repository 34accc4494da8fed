#!/usr/bin/env bash
# Builds and checks what a release ships, from the release build that scripts/showcase.sh makes:
#   1. the installation (scripts/check-install.sh on that build, with only `installable` built);
#   2. the Debian package build/release/packages/t2kdrv_VERSION_ARCH.deb: its fields and files,
#      then unpacked into a scratch root, where the C example is built against it and t2kdraw
#      draws on the image it carries;
#   3. the source tarball build/release/packages/t2kdrv-VERSION.tar.gz: every file the repository
#      tracks, and it configures.
#   bash scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
bash scripts/setup.sh build package
bash scripts/build-t2kdraw.sh >/dev/null
build=$source_dir/build/release
scratch=$build/package-check
fail() { echo "package.sh: $*" >&2; exit 1; }

mkdir -p "$scratch"
bash scripts/check-install.sh "$build" "$scratch/install" >/dev/null
echo "package.sh: the installation works"

rm -rf "$build/packages"
(cd "$build" && cpack >"$scratch/cpack.log" 2>&1 &&
  cpack --config CPackSourceConfig.cmake >>"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
version=$(sed -n 's/^#define T2KDRV_VERSION "\(.*\)"$/\1/p' "$build/include/t2kdrv/version.h")
deb=$(ls "$build"/packages/t2kdrv_"$version"_*.deb)
tarball=$build/packages/t2kdrv-$version.tar.gz

# The package's fields: its version, and the run-time libraries of the library and t2kdraw.
[ "$(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Version)" = "t2kdrv $version" ] ||
  fail "$deb: package name or version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libunicorn2 libpng16-16; do
  [[ "$depends" == *"$library "* ]] || fail "$deb does not depend on $library: $depends"
done

# Unpacked, as dpkg would install it under /, into a scratch root.
root=$scratch/root
rm -rf "$root"
dpkg-deb -x "$deb" "$root"
usr=$root/usr
for file in bin/t2kdraw include/t2kdrv/t2kdrv.h include/t2kdrv/version.h \
            share/t2kdrv/T2KHIRES.DRV share/t2kdrv/T2KRUN.COM share/man/man1/t2kdraw.1.gz \
            share/doc/t2kdrv/LICENSE share/doc/t2kdrv/CHANGELOG.md; do
  test -s "$usr/$file" || fail "$deb has no usr/$file"
done
pcdir=$(dirname "$(find "$usr" -name t2kdrv.pc)")
test -f "$(find "$usr" -name t2kdrvConfig.cmake)" || fail "$deb has no CMake package"
# The man page reads without complaint and holds the slot reference.
man_warnings=$(MANWIDTH=80 man --warnings -l "$usr/share/man/man1/t2kdraw.1.gz" 2>&1 >/dev/null)
[ -z "$man_warnings" ] || fail "t2kdraw.1: $man_warnings"
# (grep reads all of it: stopping early would break zcat's pipe, which pipefail reports)
zcat "$usr/share/man/man1/t2kdraw.1.gz" | grep -c '^\.SS "28 DrawLine"' >/dev/null ||
  fail "t2kdraw.1 has no slot reference"
# The packaged t2kdraw draws on the packaged image.
printf 'OpenDisplay @w 1 @s\nSetClipWindow 0 0 639 399\nDrawLine 0 0 639 399\n' |
  "$usr/bin/t2kdraw" --engine image -o "$scratch/line.pbm" -
[ "$("$usr/bin/t2kdraw" --version)" = "t2kdraw $version" ] || fail "packaged t2kdraw --version"
# The C example against the package, shared and static, with pkg-config and with find_package.
for module in t2kdrv t2kdrv-static; do
  # shellcheck disable=SC2046 # pkg-config gives several words
  cc "$source_dir/tests/install/consumer.c" -o "$scratch/deb-$module" \
    $(PKG_CONFIG_PATH="$pcdir" pkg-config --cflags --libs "$module")
  env -u LD_LIBRARY_PATH "$scratch/deb-$module" >/dev/null
done
env -u LD_LIBRARY_PATH T2K_ENGINE=image "$scratch/deb-t2kdrv" >/dev/null
cmake -S "$source_dir/tests/install" -B "$scratch/deb-cmake" -G Ninja \
  -DCMAKE_PREFIX_PATH="$usr" >/dev/null
cmake --build "$scratch/deb-cmake" >/dev/null
"$scratch/deb-cmake/consumer" >/dev/null
"$scratch/deb-cmake/consumer_static" >/dev/null
echo "package.sh: $deb works unpacked"

# The tarball holds every tracked file (when this is a git checkout) and configures.
listed=$scratch/tarball-files
tar -tzf "$tarball" | sed "s|^t2kdrv-$version/||" | grep -v '/$' | sort >"$listed"
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  missing=$(git -C "$source_dir" ls-files | sort | comm -23 - "$listed")
  [ -z "$missing" ] || fail "$tarball lacks: $missing"
fi
if grep -E '^(build|\.git)/' "$listed" >/dev/null; then fail "$tarball holds build or .git files"; fi
rm -rf "$scratch/source"
mkdir -p "$scratch/source"
tar -xzf "$tarball" -C "$scratch/source"
cmake -S "$scratch/source/t2kdrv-$version" -B "$scratch/source/build" -G Ninja \
  -DT2K_BUILD_TESTS=OFF >"$scratch/source.log" 2>&1 ||
  { cat "$scratch/source.log" >&2; fail "$tarball does not configure"; }
echo "package.sh: $tarball holds the sources and configures"
