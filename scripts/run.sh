#!/usr/bin/env bash
# Installs what is missing, builds VARNEL and starts it (under Xvfb when there is
# no display). Arguments go to VARNEL: a settings file and "-auto".
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVARNEL_BUILD_TESTS=OFF -DVARNEL_BUILD_BENCH=OFF
cmake --build build-run -j "$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" build-run/src/app/varnel "$@"
fi
exec build-run/src/app/varnel "$@"
