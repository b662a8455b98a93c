#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and UBSan and runs
# each for SECONDS (default 20), starting from the seeds in fuzz/corpus/NAME and
# the inputs earlier runs found (build-fuzz/corpus/NAME). Exits non-zero when any
# target finds a fault; the input that shows it is kept in build-fuzz/findings/NAME.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
# clang and its run-time libraries carry libFuzzer.
bash scripts/deps.sh clang libclang-rt-14-dev

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVARNEL_WERROR=ON -DVARNEL_SANITIZE=ON -DVARNEL_FUZZ=ON \
  -DVARNEL_BUILD_APP=OFF -DVARNEL_BUILD_TESTS=OFF -DVARNEL_BUILD_BENCH=OFF
cmake --build build-fuzz -j "$(nproc)"

# The settings target writes a file per input: into memory where that is possible.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in build-fuzz/fuzz/*_fuzz; do targets+=("$(basename "$f" _fuzz)"); done
fi
failed=()
for name in "${targets[@]}"; do
  work=build-fuzz/corpus/$name
  findings=build-fuzz/findings/$name/
  log=build-fuzz/logs/$name.log
  mkdir -p "$work" "$findings" build-fuzz/logs
  echo "== $name: ${seconds} s"
  if "build-fuzz/fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$findings" -print_final_stats=1 "$work" "fuzz/corpus/$name" >"$log" 2>&1; then
    grep -E "^(Done|stat::number_of_executed_units|stat::peak_rss_mb)|cov:" "$log" | tail -n 4
  else
    tail -n 40 "$log"
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Findings in: ${failed[*]} (inputs in build-fuzz/findings/)"
  exit 1
fi
