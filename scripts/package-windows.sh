#!/usr/bin/env bash
# Builds VARNEL for 64-bit Windows and packs it as a zip that runs wherever it is
# unzipped, with nothing else installed. Prints the zip's path as its last line.
#
#   bash scripts/package-windows.sh
#
# Installs what is missing, builds Qt for Windows once (scripts/qt-windows.sh,
# kept in ~/.cache/varnel or $VARNEL_QT_WINDOWS), then builds varnel.exe,
# varnel-console.exe, varnel-cli.exe and the tests in build-win (or
# $VARNEL_WINDOWS_BUILD) and writes build-win/VARNEL-<version>-windows-x64.zip:
#   VARNEL/            the three programs and README.txt
#   VARNEL/*.dll       Qt's Core, Gui and Widgets and the mingw run-time
#   VARNEL/platforms/  Qt's Windows platform (and the offscreen one, for a run
#                      without a desktop: varnel.exe -platform offscreen)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# Also installs what is missing, zip among it (scripts/deps.sh windows).
qt=$(bash scripts/qt-windows.sh | tail -n 1)

build=${VARNEL_WINDOWS_BUILD:-$root/build-win}
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DVARNEL_QT_WINDOWS="$qt" -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_BUILD_TYPE=Release -DVARNEL_WERROR=ON -DVARNEL_GTEST_SOURCE=/usr/src/googletest \
  -DVARNEL_BUILD_APP=ON -DVARNEL_BUILD_TESTS=ON -DVARNEL_BUILD_BENCH=ON >&2
cmake --build "$build" -j "$(nproc)" >&2

version=$(sed -n 's/^project(varnel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=VARNEL-$version-windows-x64
stage=$build/package/VARNEL
rm -rf "$build/package"
mkdir -p "$stage/platforms"
cp "$build/src/app/varnel.exe" "$build/src/app/varnel-console.exe" \
  "$build/src/cli/varnel-cli.exe" "$stage/"
cp "$qt/bin/Qt6Core.dll" "$qt/bin/Qt6Gui.dll" "$qt/bin/Qt6Widgets.dll" "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$qt/plugins/platforms/qoffscreen.dll" "$stage/platforms/"
# The run-time DLLs of the posix-thread compilers, which Qt's DLLs and the
# programs share.
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  found=$(find "$gcc_dir" /usr/x86_64-w64-mingw32/lib -maxdepth 1 -name "$dll" | head -n 1)
  [ -n "$found" ] || { echo "the mingw run-time $dll was not found" >&2; exit 1; }
  cp "$found" "$stage/"
done
find "$stage" -name '*.exe' -o -name '*.dll' | xargs x86_64-w64-mingw32-strip --strip-unneeded
sed 's/$/\r/' >"$stage/README.txt" <<EOF
VARNEL $version for Windows (64-bit)

A front-end for the command-line tools that compile Half-Life levels. Name the
level's .map file, the output folder, the tools folder and the game; set the
options of the four compile stages (CSG, BSP, VIS, RAD); press COMPILE.

Start varnel.exe. Nothing needs to be installed: keep the files of this folder
together, wherever you put it.

  varnel.exe          the window
  varnel-console.exe  the compile console COMPILE runs the batch in: the steps,
                      the tools' output, errors, warnings and leaks, Stop
  varnel-cli.exe      the same work from a command prompt or a build script:
                      varnel-cli compile --help

The "..." button of the Half-Life field lists Half-Life and its mods where Steam
keeps them; choosing one fills in the game, its maps folder as the BSP folder and
its -game. "Add a Game Folder..." there adds a game installed elsewhere.

To compile from a settings file without pressing COMPILE:

  varnel.exe mylevel.ini -auto      opens the window with mylevel.ini and
                                    compiles at once (MAP, BSP dir, Tools dir
                                    and Half-Life must be filled in)
  varnel-cli.exe compile mylevel.ini
                                    the same without a window
  varnel-cli.exe games              the games and mods VARNEL finds

Where VARNEL keeps its files: varnel.ini (the settings), VARNEL_WADS.cgf (the
WAD list), *.stg (stored settings) and vc\\ (the level versions) in this folder.
Where this folder takes no new file (under Program Files, say), they live in
%APPDATA%\\VARNEL\\. A settings file named on the command line is used where
it is.
EOF

zip_file=$build/$name.zip
rm -f "$zip_file"
(cd "$build/package" && zip -q -r -9 "$zip_file" VARNEL)
echo "Packed $(du -k "$zip_file" | cut -f1) kB into $zip_file" >&2
echo "$zip_file"
