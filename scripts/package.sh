#!/usr/bin/env bash
# Builds and checks what a release ships, from the release build that scripts/showcase.sh makes:
#   1. the installation (scripts/check-install.sh on that build, with only `installable` built);
#   2. the Debian package build/release/packages/t2kdrv_VERSION_ARCH.deb: its fields and files,
#      lintian, then unpacked into a scratch root, where the C example is built against it and
#      t2kdraw draws on the image it carries;
#   3. the source tarball build/release/packages/t2kdrv-VERSION.tar.gz: the files the repository
#      tracks, and unpacked it builds the libraries and t2kdraw, which draw as the package's.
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
            share/doc/t2kdrv/LICENSE share/doc/t2kdrv/CHANGELOG.md share/doc/t2kdrv/copyright \
            share/doc/t2kdrv/changelog.gz; do
  test -s "$usr/$file" || fail "$deb has no usr/$file"
done
zcat "$usr/share/doc/t2kdrv/changelog.gz" >"$scratch/changelog"
[ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)" = "$version" ] ||
  fail "the newest entry of usr/share/doc/t2kdrv/changelog.gz is not $version"
# Debian's own checks, but for what a single package of a library and its tools cannot help:
# Debian would split it into libt2kdrv0, libt2kdrv-dev and t2kdrv, put the libraries and .pc
# files in the multiarch directory and leave ldconfig to the trigger alone (cpack also writes
# postinst and postrm scripts that call it).
single_package_tags=package-name-doesnt-match-sonames,link-to-shared-library-in-wrong-package
single_package_tags+=,pkg-config-unavailable-for-cross-compilation,maintscript-calls-ldconfig
lintian --fail-on error,warning --suppress-tags "$single_package_tags" "$deb" \
  >"$scratch/lintian.log" 2>&1 || { cat "$scratch/lintian.log" >&2; fail "lintian $deb"; }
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

# The tarball holds exactly the files the repository tracks (when this is a git checkout: a
# release is made from a clean one), and nothing of build/ or .git.
listed=$scratch/tarball-files
tar -tzf "$tarball" | sed "s|^t2kdrv-$version/||" | grep -v '/$' | sort >"$listed"
if grep -E '^(build/|\.git(/|$))' "$listed" >/dev/null; then
  fail "$tarball holds build or .git files"
fi
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$source_dir" ls-files | sort >"$scratch/tracked-files"
  missing=$(comm -23 "$scratch/tracked-files" "$listed")
  [ -z "$missing" ] || fail "$tarball lacks: $missing"
  extra=$(comm -13 "$scratch/tracked-files" "$listed")
  [ -z "$extra" ] || fail "$tarball holds files git does not track: $extra"
fi
# Unpacked, it configures and builds the libraries and t2kdraw (unoptimised, the quickest), whose
# image is the package's byte for byte and which draws what the packaged t2kdraw drew.
rm -rf "$scratch/source"
mkdir -p "$scratch/source"
tar -xzf "$tarball" -C "$scratch/source"
unpacked=$scratch/source/t2kdrv-$version
(cmake -S "$unpacked" -B "$unpacked/build" -G Ninja -DT2K_BUILD_TESTS=OFF &&
  cmake --build "$unpacked/build" -j "${JOBS:-$(nproc)}" --target t2kdraw t2kdrv_shared) \
  >"$scratch/source.log" 2>&1 ||
  { tail -40 "$scratch/source.log" >&2; fail "$tarball does not build"; }
cmp "$unpacked/build/realmode/T2KHIRES.DRV" "$usr/share/t2kdrv/T2KHIRES.DRV" ||
  fail "the image built from $tarball is not the package's"
for engine in native image; do
  printf 'OpenDisplay @w 1 @s\nSetClipWindow 0 0 639 399\nDrawLine 0 0 639 399\n' |
    "$unpacked/build/tools/t2kdraw/t2kdraw" --engine $engine -o "$scratch/source-line.pbm" -
  cmp "$scratch/source-line.pbm" "$scratch/line.pbm" ||
    fail "t2kdraw built from $tarball draws otherwise on the $engine engine"
done
echo "package.sh: $tarball holds the sources and builds"
