#!/usr/bin/env bash
# Installs the Debian packages that a purpose needs, when any is missing.
#   bash scripts/setup.sh [GROUP...]      (no GROUP: build)
#   bash scripts/setup.sh --list          the groups and their packages
# Each group is a purpose; name several to get them all. To add a purpose, add a line to
# `groups` and one to `about`.
set -euo pipefail

declare -A groups=(
  [build]="cmake ninja-build g++ pkg-config libpng-dev zlib1g-dev libcli11-dev libfmt-dev
           nlohmann-json3-dev clang nasm binutils g++-multilib libunicorn-dev help2man"
  [test]="googletest libgtest-dev nlohmann-json3-dev dosbox python3"
  [bench]="libbenchmark-dev"
  [fuzz]="clang libclang-rt-14-dev"
  [web]="emscripten chromium python3"
  [peers]="libbenchmark-dev pkg-config libpixman-1-dev libcairo2-dev python3-matplotlib"
  [package]="dpkg-dev file man-db lintian"
)
declare -A about=(
  [build]="the libraries, the real-mode image, t2kdraw and the showcase (release preset)"
  [test]="the unit tests and the DOS runs (dev and asan presets; with build)"
  [bench]="the benchmarks (bench preset, or release when installed)"
  [fuzz]="the libFuzzer targets (fuzz preset, clang)"
  [web]="the browser playground and its tests in headless chromium (web preset, scripts/web.sh)"
  [peers]="the side-by-side benchmark against cairo and pixman, and its chart (scripts/bench.sh)"
  [package]="the Debian package and the source tarball, and their check (scripts/package.sh)"
)
order=(build test bench fuzz web peers package)
for name in "${!groups[@]}"; do
  [[ " ${order[*]} " == *" $name "* ]] || order+=("$name")
done

if [ "${1:-}" = "--list" ]; then
  for name in "${order[@]}"; do
    printf '%-7s %s\n        %s\n' "$name" "${about[$name]:-}" "$(echo ${groups[$name]})"
  done
  exit 0
fi

wanted=("$@")
((${#wanted[@]})) || wanted=(build)
packages=()
for name in "${wanted[@]}"; do
  if [ -z "${groups[$name]+set}" ]; then
    echo "setup.sh: no group '$name'; the groups are: ${order[*]}" >&2
    exit 2
  fi
  # shellcheck disable=SC2206 # the group is a list of words
  packages+=(${groups[$name]})
done

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  cat >&2 <<MSG
setup.sh: these Debian packages are missing: ${missing[*]}
  This is not root and there is no sudo, so they cannot be installed from here. Ask whoever
  administers the machine to run, as root:
    apt-get install ${missing[*]}
  then run this command again.
MSG
  exit 1
fi
echo "setup.sh: installing ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
