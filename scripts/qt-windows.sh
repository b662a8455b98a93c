#!/usr/bin/env bash
# Cross-builds Qt's Core, Gui and Widgets for 64-bit Windows from Debian's own
# source of the Qt on this machine, with Debian's mingw-w64, once, and prints the
# folder it is installed in as its last line.
#
# The build is kept outside the source tree, keyed by the Qt version:
# $VARNEL_QT_WINDOWS when set, else ~/.cache/varnel/qt-<version>-mingw64. A folder
# that is there is reused as it is; a build that stopped half way leaves only its
# work folder (…-work), never a folder taken for a finished one.
#
# What Qt builds with: the posix-thread compilers (std::thread), the host tools
# of the installed qt6-base, Qt's bundled zlib, pcre2, freetype, harfbuzz, png and
# jpeg, and no module VARNEL does not use. Debian's source drops the tablet
# library (tabletevent off); the DirectWrite font database of qwindows.dll needs
# direct2d, so it stays on without its 1.1 part. OpenGL is off as configure's
# -no-opengl turns it off (INPUT_opengl=no): with the feature alone off, Qt
# still builds the Windows platform's dynamic OpenGL, which does not compile
# without it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/deps.sh windows >&2
bash scripts/deps.sh >&2

version=$(dpkg-query -W -f='${Version}' qt6-base-dev | sed 's/^[0-9]*://; s/[+~-].*//')
prefix=${VARNEL_QT_WINDOWS:-$HOME/.cache/varnel/qt-$version-mingw64}
if [ -f "$prefix/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ]; then
  echo "$prefix"
  exit 0
fi

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# The source: "apt-get source" needs a deb-src entry for Debian's main archive.
if ! apt-get source --print-uris -qq qt6-base >/dev/null 2>&1; then
  echo "Adding Debian's source archive (deb-src) to apt's sources" >&2
  $sudo tee /etc/apt/sources.list.d/varnel-debian-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  $sudo apt-get update >&2
fi

work=$prefix-work
rm -rf "$work"
mkdir -p "$work"
started=$SECONDS
echo "Building Qt $version for Windows in $work (about half an hour on two cores)" >&2
(cd "$work" && apt-get source -qq "qt6-base=$(dpkg-query -W -f='${Version}' qt6-base-dev)" >&2)
src=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'qt6-base-*' | head -n 1)

off=(sql network dbus opengl printsupport testlib concurrent xml icu vulkan tabletevent
     direct2d1_1 system_zlib system_pcre2 system_freetype system_harfbuzz system_png
     system_jpeg system_doubleconversion zstd)
features=()
for f in "${off[@]}"; do features+=("-DFEATURE_$f=OFF"); done

cmake -S "$src" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$work/install" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DINPUT_opengl=no -DFEATURE_direct2d=ON -DFEATURE_gui=ON -DFEATURE_widgets=ON "${features[@]}" >&2
cmake --build "$work/build" -j "$(nproc)" >&2
cmake --install "$work/build" >&2

mkdir -p "$(dirname "$prefix")"
mv "$work/install" "$prefix"
rm -rf "$work"
echo "Qt $version for Windows built in $((SECONDS - started)) s" >&2
echo "$prefix"
