#!/usr/bin/env bash
# Installs what building and testing verev needs on a Debian machine.
# Idempotent: does nothing when everything is already there.
set -euo pipefail

# clang and libclang-rt-dev (libFuzzer and the sanitizer runtimes) build the fuzz targets.
PACKAGES=(cmake ninja-build g++ googletest libgtest-dev mingw-w64 wine wine64 wine32:i386
          xvfb xauth x11-utils xdotool imagemagick python3 python3-pil fonts-wqy-microhei fonts-dejavu-core
          clang libclang-rt-dev
          nodejs)  # nodejs runs the login page's script in the platform server's tests

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
if ! dpkg --print-foreign-architectures | grep -qx i386; then $SUDO dpkg --add-architecture i386; fi
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
