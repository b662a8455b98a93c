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
  passed=$((passed + $(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p' "$log")))
}

# Runs one check of step 2 and reports it; a failed one fails the step.
check() {
  local what=$1
  shift
  if "$@"; then
    echo "  ok: $what"
    passed=$((passed + 1))
  else
    echo "  FAILED: $what"
    cli_failed=1
    failures=$((failures + 1))
  fi
}

# The file's bytes equal the text.
same_bytes() { cmp -s "$1" <(printf '%s' "$2"); }

# 2. A compile through varnel-cli.exe with stand-in tools (small .exe files built
# here) in folders with spaces: the batch bytes, each tool's arguments as the
# Windows run-time split them, the logs, the COPY into a folder with a space, the
# step headers and the exit status, also for a failing tool.
cli_compile() {
  echo "== Compile through varnel-cli.exe under wine"
  local cli=$build/src/cli/varnel-cli.exe
  if [ ! -f "$cli" ]; then
    echo "varnel-cli.exe was not built"
    return 1
  fi
  local work=$build/cli-compile
  rm -rf "$work"
  mkdir -p "$work/tools dir" "$work/my maps" "$work/game maps"
  local tool
  for tool in qcsg.exe qbsp2.exe vis.exe qrad.exe; do
    cp "$build/tests/varnel_stand_in_tool.exe" "$work/tools dir/$tool"
  done
  printf '{}\r\n' >"$work/my maps/arena.map"
  printf '[files]\r\n' >"$work/varnel.ini"

  local tools_w map_w bsp_w maps_w ini_w
  tools_w=$(winepath -w "$work/tools dir")
  maps_w=$(winepath -w "$work/my maps")
  bsp_w=$(winepath -w "$work/game maps")
  map_w="$maps_w\\arena.map"
  ini_w=$(winepath -w "$work/varnel.ini")
  local settings=(--set "files.map=$map_w" --set "files.bsp=$bsp_w" --set "files.tools=$tools_w"
                  --set buttons.genbat=1 --set buttons.qcsg=1 --set buttons.qbsp2=1
                  --set buttons.vis=1 --set buttons.qrad=1
                  --set logging.CSGLog=1 --set logging.BSPLog=1 --set logging.VISLog=1
                  --set logging.RADLog=1)
  local rc=0
  cli_failed=0
  run_wine "$work/out.txt" "$cli" compile "${settings[@]}" "$ini_w" || rc=$?
  check "exit status 0 (was $rc)" test "$rc" -eq 0

  local base="$maps_w\\arena"
  local expected
  printf -v expected '%s\r\n' \
    "qcsg.exe  \"$base\" > CSGLog.txt" \
    "qbsp2.exe  \"$base\" > BSPLog.txt" \
    "vis.exe  \"$base\" > VISLog.txt" \
    "qrad.exe  \"$base\" > RADLog.txt" \
    "COPY \"$base.bsp\" \"$bsp_w\"" \
    "COPY \"$base.pts\" \"$bsp_w\""
  check "varnel.bat holds the window's batch, byte for byte" \
    same_bytes "$work/tools dir/varnel.bat" "$expected"
  for tool in qcsg.exe qbsp2.exe vis.exe qrad.exe; do
    check "$tool got the map path as one argument" \
      same_bytes "$work/tools dir/$tool.args" "[$base]"$'\n'
  done
  local log
  for log in CSG:qcsg BSP:qbsp2 VIS:vis RAD:qrad; do
    check "${log%%:*}Log.txt holds the tool's output" \
      same_bytes "$work/tools dir/${log%%:*}Log.txt" "${log#*:}.exe $base"$'\r\n'
  done
  check "the BSP arrived in the folder with a space" \
    same_bytes "$work/game maps/arena.bsp" $'qcsg.exe\nqbsp2.exe\nvis.exe\nqrad.exe\n'
  check "the pointfile arrived in the folder with a space" \
    same_bytes "$work/game maps/arena.pts" $'leak\n'
  check "a header before each of the six steps" \
    test "$(grep -c '^==> \[[1-6]/6\]' "$work/out.txt")" -eq 6

  # A tool that fails: the run goes on, and the exit status is 1.
  rc=0
  VARNEL_STAND_IN_FAIL=vis.exe run_wine "$work/out-fail.txt" "$cli" compile "${settings[@]}" \
    "$ini_w" || rc=$?
  check "a failing VIS gives exit status 1 (was $rc)" test "$rc" -eq 1
  check "the steps after it still ran" grep -q '^qrad.exe ' "$work/tools dir/RADLog.txt"

  if [ "$cli_failed" -ne 0 ]; then
    echo "--- varnel-cli output:"
    cat "$work/out.txt"
    return 1
  fi
}

passed=0 failures=0
core_tests || { failed=1; failures=$((failures + 1)); }
cli_compile || { failed=1; [ "$failures" -gt 0 ] || failures=1; }
wineserver --wait || true

echo "Windows step: $((SECONDS - started)) s"
echo "Windows: $passed passed, $failures failed"
if [ "$failed" -ne 0 ]; then
  echo "Windows step FAILED"
  exit 1
fi
echo "Windows step passed"
