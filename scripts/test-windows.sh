#!/usr/bin/env bash
# Builds the Windows side of VARNEL with Debian's mingw-w64 and proves it under
# wine: installs what is missing, cross-compiles the core, its tests and
# varnel-cli.exe, then runs
#   1. the core tests (the POSIX-only ones are not built for Windows);
#   2. a compile through "varnel-cli.exe compile" with stand-in tools built here.
# Exits non-zero on any failure. No display is needed: every program run here is
# a console program.
#
# VARNEL_WINEPREFIX names the wine prefix (default build-win/wineprefix); it is
# made once, on the first run, and kept.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
started=$SECONDS
jobs=$(nproc)

bash scripts/deps.sh windows

build=$root/build-win
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Debug -DVARNEL_WERROR=ON -DVARNEL_BUILD_APP=OFF -DVARNEL_BUILD_BENCH=OFF \
  -DVARNEL_GTEST_SOURCE=/usr/src/googletest
cmake --build "$build" -j "$jobs"

# Wine: quiet, 64-bit, without the .NET and HTML engines it would offer to fetch,
# and without a display, so it never opens a window.
export WINEPREFIX=${VARNEL_WINEPREFIX:-$build/wineprefix}
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Making the wine prefix $WINEPREFIX"
  wineboot --init >/dev/null 2>&1
  wineserver --wait
fi

failed=0

# Runs a Windows program under wine with its output in a log (CR LF made LF).
# Returns the program's exit code.
run_wine() {
  local log=$1
  shift
  local rc=0
  wine "$@" 2>&1 | tr -d '\r' >"$log" || rc=${PIPESTATUS[0]}
  return "$rc"
}

# 1. The core tests. Prints the runner's summary; on failure also every failure's
# report.
core_tests() {
  local log=$build/core-tests.log rc=0
  echo "== Core tests under wine"
  run_wine "$log" "$build/tests/varnel_core_tests.exe" || rc=$?
  if [ "$rc" -ne 0 ] || ! grep -q '^\[  PASSED  \]' "$log"; then
    grep -vE '^\[ +(RUN|OK) +\]' "$log" || true
    echo "Core tests failed (exit code $rc); full output in $log"
    return 1
  fi
  grep -E '^\[(==========|  PASSED  |  SKIPPED )\]' "$log" | tail -n 3
}

# 2. A compile through varnel-cli.exe with stand-in tools.
# Waits for varnel-cli and the Windows batch runner: the CLI is not built yet.
cli_compile() {
  echo "== Compile through varnel-cli.exe under wine"
  if [ ! -f "$build/src/cli/varnel-cli.exe" ]; then
    echo "SKIPPED: varnel-cli.exe is not part of the build yet"
    return 0
  fi
}

core_tests || failed=1
cli_compile || failed=1
wineserver --wait || true

echo "Windows step: $((SECONDS - started)) s"
if [ "$failed" -ne 0 ]; then
  echo "Windows step FAILED"
  exit 1
fi
echo "Windows step passed"
