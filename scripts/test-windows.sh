#!/usr/bin/env bash
# Builds the Windows side of VARNEL with Debian's mingw-w64 and proves it under
# wine: installs what is missing, builds Qt for Windows once (it is kept, see
# scripts/qt-windows.sh), packs the Windows zip (scripts/package-windows.sh,
# which builds the programs and their tests in build-win), then runs
#   1. the core tests (the POSIX-only ones are not built for Windows);
#   2. the window and console tests, on Qt's offscreen platform;
#   3. a compile through "varnel-cli.exe compile" with stand-in tools built here,
#      and "compile --print" byte for byte;
#   4. the unzipped package on Qt's Windows platform, on a virtual display, in a
#      folder whose name holds a space and a non-ASCII letter: "varnel.exe
#      SETTINGS -auto" compiles a level through varnel-console.exe.
# Exits non-zero on any failure.
#
# VARNEL_WINEPREFIX names the wine prefix (default build-win/wineprefix); it is
# made once, on the first run, and kept. VARNEL_SCREENSHOTS names a folder for
# pictures of the window and the console in step 4 (needs ImageMagick).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
started=$SECONDS

# The package's build installs what is missing and makes or finds the Qt for
# Windows, whose folder its build keeps.
zip_file=$(bash scripts/package-windows.sh | tail -n 1)
build=$root/build-win
qt=$(sed -n 's/^VARNEL_QT_WINDOWS:[A-Z]*=//p' "$build/CMakeCache.txt")
echo "Windows build and package: $((SECONDS - started)) s"

# Wine: quiet, 64-bit, without the .NET and HTML engines it would offer to fetch.
# No display until step 4 needs one, so nothing else opens a window.
export WINEPREFIX=${VARNEL_WINEPREFIX:-$build/wineprefix}
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Making the wine prefix $WINEPREFIX"
  wineboot --init >/dev/null 2>&1
  wineserver --wait
fi
# Debian's wine does not load its own fonts for Windows programs: without
# Tahoma, text falls back to a serif face.
fonts=$WINEPREFIX/drive_c/windows/Fonts
mkdir -p "$fonts"
cp -n /usr/share/wine/fonts/*.ttf "$fonts/" 2>/dev/null || true

# The tests find Qt's and the run-time's DLLs on wine's PATH; the package
# carries its own.
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
test_path="$(winepath -w "$qt/bin");$(winepath -w "$gcc_dir");$(winepath -w /usr/x86_64-w64-mingw32/lib)"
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

# Steps 1 and 2: a GoogleTest program. Prints the runner's summary; on failure
# also every failure's report.
gtest_run() {
  local what=$1 program=$2 log=$build/$(basename "$2" .exe).log rc=0
  echo "== $what under wine"
  run_wine "$log" "$program" || rc=$?
  if [ "$rc" -ne 0 ] || ! grep -q '^\[  PASSED  \]' "$log"; then
    grep -vE '^\[ +(RUN|OK) +\]' "$log" || true
    echo "$what failed (exit code $rc); full output in $log"
    return 1
  fi
  grep -E '^\[(==========|  PASSED  |  SKIPPED )\]' "$log" | tail -n 3
  passed=$((passed + $(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p' "$log")))
}

# Runs one check of steps 3 and 4 and reports it; a failed one fails the step.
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

# 3. A compile through varnel-cli.exe with stand-in tools (small .exe files built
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

  # --print: the same batch on standard output, byte for byte (one CR per line).
  rc=0
  wine "$cli" compile --print "${settings[@]}" "$ini_w" >"$work/print.txt" 2>/dev/null || rc=$?
  check "compile --print exits 0 (was $rc)" test "$rc" -eq 0
  check "compile --print writes varnel.bat byte for byte" \
    cmp -s "$work/print.txt" "$work/tools dir/varnel.bat"

  # A tool that fails: the run stops there, so RAD never starts, the COPY lines
  # leave the game's folder as it was, and the exit status is 1. (The interpreter
  # waits after each step for the runner's word, and is ended while it waits.)
  rm -f "$work/game maps/arena.bsp" "$work/tools dir/RADLog.txt" "$work/tools dir/qrad.exe.args"
  rc=0
  VARNEL_STAND_IN_FAIL=vis.exe run_wine "$work/out-fail.txt" "$cli" compile "${settings[@]}" \
    "$ini_w" || rc=$?
  check "a failing VIS gives exit status 1 (was $rc)" test "$rc" -eq 1
  check "RAD never started" test ! -e "$work/tools dir/qrad.exe.args"
  check "the COPY lines did not run" test ! -e "$work/game maps/arena.bsp"
  # --keep-going: the steps after it still run.
  rc=0
  VARNEL_STAND_IN_FAIL=vis.exe run_wine "$work/out-keep.txt" "$cli" compile --keep-going \
    "${settings[@]}" "$ini_w" || rc=$?
  check "with --keep-going a failing VIS still gives exit status 1 (was $rc)" test "$rc" -eq 1
  check "with --keep-going the steps after it still ran" \
    grep -q '^qrad.exe ' "$work/tools dir/RADLog.txt"

  if [ "$cli_failed" -ne 0 ]; then
    echo "--- varnel-cli output:"
    cat "$work/out.txt"
    return 1
  fi
}

# 4. The unzipped package, on Qt's Windows platform on a virtual display, in a
# folder whose name holds a space and a non-ASCII letter, with nothing on wine's
# PATH: "varnel.exe SETTINGS -auto" compiles a level with the stand-in tools
# through varnel-console.exe; the BSP arrives in the game's folder, the console
# shows every step done, and the window writes its settings file with CR LF when
# it is closed.
# A picture of the display's window whose title matches a pattern (the whole
# display for an empty one), into $VARNEL_SCREENSHOTS/windows-NAME.png (needs
# ImageMagick).
shoot() {
  local name=$1 title=$2 convert=/usr/bin/convert # ImageMagick's, not a stand-in on PATH
  [ -x "$convert" ] || convert=convert
  local target=(-root) id
  if [ -n "$title" ]; then
    id=$(xwininfo -root -tree -display "$DISPLAY" | awk -v want="$title" '
      match($0, /"[^"]*"/) { t = substr($0, RSTART + 1, RLENGTH - 2); if (t ~ want) { print $1; exit } }')
    [ -n "$id" ] || return 0
    target=(-id "$id")
  fi
  xwd "${target[@]}" -display "$DISPLAY" | "$convert" xwd:- "$VARNEL_SCREENSHOTS/windows-$name.png" ||
    true
}

package_run() {
  echo "== The package under wine, on a virtual display"
  local work=$build/package-run
  rm -rf "$work"
  local folder="$work/Spiele Kärten"
  mkdir -p "$folder" "$work/tools dir" "$work/my maps" "$work/game/valve/maps"
  unzip -q "$zip_file" -d "$folder"
  local app=$folder/VARNEL tool
  for tool in qcsg.exe qbsp2.exe vis.exe qrad.exe; do
    cp "$build/tests/varnel_stand_in_tool.exe" "$work/tools dir/$tool"
  done
  cp "$build/tests/varnel_stand_in_tool.exe" "$work/game/hl.exe"
  printf '{}\r\n' >"$work/my maps/arena.map"

  # A display of its own: the first free number from 90. Every wine program from
  # here on runs on it: the wine server gives its desktop the display of the
  # first program it serves, so the one of the steps before (no display) is
  # ended first, or no window could be made.
  local display=90
  while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1280x960x24 -nolisten tcp >/dev/null 2>&1 &
  local xvfb=$!
  local shown=0
  for _ in $(seq 50); do
    kill -0 "$xvfb" 2>/dev/null || break  # another server took the number: not ours
    xwininfo -root -display ":$display" >/dev/null 2>&1 && { shown=1; break; }
    sleep 0.1
  done
  check "the virtual display :$display started" test "$shown" -eq 1
  wineserver -k >/dev/null 2>&1 || true
  wineserver --wait || true
  local -x DISPLAY=:$display

  # The settings file names the level and the stages: the window adds the rest
  # of its keys when it saves.
  local map_w bsp_w tools_w hl_w ini_w
  map_w=$(winepath -w "$work/my maps/arena.map")
  bsp_w=$(winepath -w "$work/game/valve/maps")
  tools_w=$(winepath -w "$work/tools dir")
  hl_w=$(winepath -w "$work/game/hl.exe")
  ini_w=$(winepath -w "$app/level.ini")
  printf '[files]\r\nmap=%s\r\nbsp=%s\r\ntools=%s\r\nhalflife=%s\r\n[buttons]\r\ngenbat=1\r\nqcsg=1\r\nqbsp2=1\r\nvis=1\r\nqrad=1\r\n' \
    "$map_w" "$bsp_w" "$tools_w" "$hl_w" >"$app/level.ini"

  local rc=0 titles=""
  (cd "$app" && env -u WINEPATH wine ./varnel.exe "$ini_w" -auto \
    >"$work/varnel.log" 2>&1) &
  local window=$!
  local finished=0
  for _ in $(seq 240); do
    titles=$(xwininfo -root -tree -display ":$display" 2>/dev/null || true)
    if grep -q 'Finished: 6 of 6 steps succeeded' <<<"$titles" && \
      [ -f "$work/game/valve/maps/arena.bsp" ]; then
      finished=1
      break
    fi
    sleep 0.5
  done
  check "the console shows every step done" test "$finished" -eq 1
  check "the BSP arrived in the game's folder" \
    same_bytes "$work/game/valve/maps/arena.bsp" $'qcsg.exe\nqbsp2.exe\nvis.exe\nqrad.exe\n'
  if [ -n "${VARNEL_SCREENSHOTS:-}" ]; then
    mkdir -p "$VARNEL_SCREENSHOTS"
    sleep 1
    shoot compile ""  # the whole display
    shoot console "VARNEL compile$"
  fi

  # Closed as a user closes them, the console first: the window then saves its
  # settings file.
  env -u WINEPATH wine taskkill /im varnel-console.exe >/dev/null 2>&1 || true
  local gone=0
  for _ in $(seq 50); do
    grep -q 'VARNEL compile' <<<"$(xwininfo -root -tree -display ":$display" 2>/dev/null)" ||
      { gone=1; break; }
    sleep 0.2
  done
  check "the console closed" test "$gone" -eq 1
  [ -n "${VARNEL_SCREENSHOTS:-}" ] && shoot window "^VARNEL$"

  env -u WINEPATH wine taskkill /im varnel.exe >/dev/null 2>&1 || true
  local closed=0
  for _ in $(seq 100); do
    kill -0 "$window" 2>/dev/null || { closed=1; break; }
    sleep 0.2
  done
  check "the window closed" test "$closed" -eq 1
  check "the settings file is written with CR LF" \
    test "$(grep -c $'\r$' "$app/level.ini")" -eq "$(wc -l <"$app/level.ini")"
  check "the window wrote its keys into the settings file (more than the 10 lines given)" \
    test "$(wc -l <"$app/level.ini")" -gt 10
  check "the settings file keeps the level" grep -qF "map=$map_w"$'\r' "$app/level.ini"
  check "no settings were written beside the package's programs but the named file" \
    test ! -e "$app/varnel.ini"
  env -u WINEPATH wine taskkill /f /im varnel-console.exe >/dev/null 2>&1 || true
  wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb" 2>/dev/null || true
  wait "$window" 2>/dev/null || true
  if [ "$cli_failed" -ne 0 ]; then
    echo "--- windows on the display:"
    grep -E '"[^"]+"' <<<"$titles" | head -n 20 || true
    echo "--- varnel.exe said:"
    cat "$work/varnel.log" || true
    return 1
  fi
}

passed=0 failures=0 cli_failed=0
export WINEPATH=$test_path
gtest_run "Core tests" "$build/tests/varnel_core_tests.exe" || { failed=1; failures=$((failures + 1)); }
# Qt for Windows on the offscreen platform reads fonts from QT_QPA_FONTDIR only;
# wine hands WINE<NAME> to a program as <NAME>.
WINEQT_QPA_FONTDIR=$(winepath -w /usr/share/fonts/truetype/dejavu) \
  gtest_run "Window and console tests" "$build/tests/varnel_gui_tests.exe" ||
  { failed=1; failures=$((failures + 1)); }
cli_compile || failed=1
unset WINEPATH
cli_failed=0
package_run || failed=1
wineserver --wait || true
echo "Windows package: $zip_file ($(du -k "$zip_file" | cut -f1) kB)"
echo "Windows step: $((SECONDS - started)) s"
echo "Windows: $passed passed, $failures failed"
if [ "$failed" -ne 0 ]; then
  echo "Windows step FAILED"
  exit 1
fi
echo "Windows step passed"
