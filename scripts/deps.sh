#!/usr/bin/env bash
# Installs the Debian packages VARNEL needs to build, test and run, when missing.
# fonts-dejavu-extra brings a condensed face, so captions fit the fixed layout.
# desktop-file-utils and appstream validate the installed menu entry and AppStream
# file; file and dpkg-dev are what cpack needs to work out the .deb's dependencies.
set -euo pipefail

packages=(build-essential cmake ninja-build qt6-base-dev libgtest-dev libgmock-dev
          libbenchmark-dev xvfb xauth fonts-dejavu-extra desktop-file-utils appstream file
          dpkg-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi
