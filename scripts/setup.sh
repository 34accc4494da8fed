#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-14-dev googletest libgtest-dev libbenchmark-dev
          libpng-dev zlib1g-dev libcli11-dev libfmt-dev nlohmann-json3-dev pkg-config)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# --- Group "web": the browser playground and its tests (bash scripts/setup.sh web) -------------
# emscripten builds the WebAssembly; chromium runs the page headless for tests/web, which talk to
# it over the DevTools protocol on a pipe (python3's standard library only).
if [[ " $* " == *" web "* ]]; then
  web_packages=(emscripten chromium python3)
  web_missing=()
  for p in "${web_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || web_missing+=("$p")
  done
  if ((${#web_missing[@]})); then
    echo "installing (web): ${web_missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${web_missing[@]}" >/dev/null
  fi
fi
