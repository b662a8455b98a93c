#!/usr/bin/env bash
# Installs the Debian packages VARNEL needs to build, test and run, when missing,
# and any further packages named as arguments (scripts/fuzz.sh names clang's).
# fonts-dejavu-extra brings a condensed face, so captions fit the fixed layout;
# libxcb1-dev lets the start-up benchmark watch the X server map a window.
# desktop-file-utils and appstream validate the installed menu entry and AppStream
# file; file and dpkg-dev are what cpack needs to work out the .deb's dependencies.
# "deps.sh windows" installs what the Windows cross build and its run under wine
# need instead: mingw-w64 (posix threads, which std::thread needs), wine (64-bit
# only) with its fonts, the GoogleTest sources, built for Windows with the tests, dpkg-dev for
# Qt's source, zip for the package, and Xvfb with xwininfo for the package's run
# on a virtual display.
set -euo pipefail

install_options=()
if [ "${1:-}" = windows ]; then
  packages=(cmake ninja-build g++-mingw-w64-x86-64-posix wine wine64 googletest dpkg-dev zip fonts-wine
            unzip xvfb xauth x11-utils)
  # Console programs under wine need none of its recommended desktop libraries.
  install_options=(--no-install-recommends)
else
  packages=(build-essential cmake ninja-build qt6-base-dev libgtest-dev libgmock-dev
            libbenchmark-dev libxcb1-dev xvfb xauth fonts-dejavu-extra desktop-file-utils appstream file
            dpkg-dev "$@")
fi
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${install_options[@]}" "${missing[@]}"
fi
