#!/usr/bin/env bash
# Start-up of the Windows VARNEL under wine against a bare Qt window built with
# the same Qt: both probes (varnel_probe.exe, VARNEL's own main(), and
# bare_window.exe) are started from the unzipped package, beside the DLLs a user
# gets, on a virtual display, RUNS times each (taking turns). Each is timed from
# its start until it prints "shown" (its first window on screen); "rss <kB>" is
# its working set at rest. Prints the medians and VARNEL's ratio to the bare
# window; exits 1 when the ratio is over 1.3.
#
#   bash bench/startup/wine_startup.sh [RUNS]      (default 9)
#
# Needs build-win with the package and the probes (bash scripts/package-windows.sh).
# Run it on a quiet machine: wine's own start-up is most of either time.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-9}
build=$PWD/build-win
zip_file=$(ls "$build"/VARNEL-*-windows-x64.zip | head -n 1)
for probe in varnel_probe bare_window; do
  [ -f "$build/bench/startup/$probe.exe" ] || { echo "no $probe.exe in $build" >&2; exit 2; }
done

work=$(mktemp -d)
display=90
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x960x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'wineserver -k >/dev/null 2>&1 || true; kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do xwininfo -root -display ":$display" >/dev/null 2>&1 && break; sleep 0.1; done

export WINEPREFIX=${VARNEL_WINEPREFIX:-$build/wineprefix}
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=:$display
unset WINEPATH
wineserver -k >/dev/null 2>&1 || true
wineserver --wait || true
wineserver -p  # kept running between the runs: its start counts for neither program
unzip -q "$zip_file" -d "$work"
app=$work/VARNEL
cp "$build/bench/startup/varnel_probe.exe" "$build/bench/startup/bare_window.exe" "$app/"
cd "$app"
wine ./bare_window.exe >/dev/null 2>&1 || true  # wine's first start in this prefix is slower

# One run: prints "MILLISECONDS KB".
start_once() {
  local out=$work/out.txt begin now
  : >"$out"
  begin=$(date +%s%N)
  wine "./$1.exe" >"$out" 2>/dev/null &
  local pid=$!
  now=""
  for _ in $(seq 3000); do  # 60 s at most
    if grep -q shown "$out"; then now=$(date +%s%N); break; fi
    sleep 0.02
  done
  [ -n "$now" ] || { echo "$1.exe never showed its window" >&2; exit 1; }
  wait "$pid" || true
  echo "$(((now - begin) / 1000000)) $(tr -d '\r' <"$out" | sed -n 's/^rss //p')"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/varnel_probe" && : >"$work/bare_window"
for _ in $(seq "$runs"); do
  for probe in bare_window varnel_probe; do start_once "$probe" >>"$work/$probe"; done
done
bare_ms=$(cut -d' ' -f1 "$work/bare_window" | median)
varnel_ms=$(cut -d' ' -f1 "$work/varnel_probe" | median)
bare_kb=$(cut -d' ' -f2 "$work/bare_window" | median)
varnel_kb=$(cut -d' ' -f2 "$work/varnel_probe" | median)
ratio=$(awk -v a="$varnel_ms" -v b="$bare_ms" 'BEGIN { printf "%.2f", a / b }')
echo "Under wine, medians of $runs runs, from the start until the window is on screen:"
printf '  bare Qt window  %6.0f ms  %7.0f kB at rest\n' "$bare_ms" "$bare_kb"
printf '  VARNEL          %6.0f ms  %7.0f kB at rest\n' "$varnel_ms" "$varnel_kb"
echo "  ratio $ratio (at most 1.3)"
awk -v r="$ratio" 'BEGIN { exit !(r <= 1.3) }'
