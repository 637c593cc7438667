#!/usr/bin/env bash
# Builds every fuzz target of fuzz/ with clang under AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer and runs each from its seed corpus: 10 million runs each by default (MORVEK_FUZZ_RUNS), or for a
# few seconds each with --brief (MORVEK_FUZZ_SECONDS, 15 by default), as scripts/test.sh does. Each target's
# figures (runs, executions per second, coverage, time) are printed. Without clang it says so and skips them.
# On a shared machine MORVEK_FUZZ_TARGETS names the targets to run (separated by blanks) and MORVEK_FUZZ_FORK runs
# each in that many processes at once (libFuzzer's -fork, which prints figures per job rather than at the end).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
brief=0
if [ "${1:-}" = "--brief" ]; then
  brief=1
fi
runs=${MORVEK_FUZZ_RUNS:-10000000}
seconds=${MORVEK_FUZZ_SECONDS:-15}
jobs=${MORVEK_JOBS:-$(nproc)}
only=${MORVEK_FUZZ_TARGETS:-}
fork=()
if [ -n "${MORVEK_FUZZ_FORK:-}" ]; then
  fork=(-fork="$MORVEK_FUZZ_FORK")
fi

if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ is missing: the fuzz targets are skipped (scripts/setup.sh installs clang)"
  exit 0
fi

build_dir="$root/build-fuzz"
cmake -S "$root/fuzz" -B "$build_dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j "$jobs"

work_dir=$(mktemp -d)
trap 'rm -rf "$work_dir"' EXIT
for seeds in "$root"/fuzz/corpus/*/; do
  target=$(basename "$seeds")
  if [ -n "$only" ] && [[ " $only " != *" $target "* ]]; then
    continue
  fi
  if [ $brief -eq 1 ]; then
    limit=(-max_total_time="$seconds")
    echo "Fuzzing $target for $seconds s"
  else
    limit=(-runs="$runs")
    echo "Fuzzing $target for $runs runs"
  fi
  mkdir -p "$work_dir/$target"
  start=$(date +%s)
  # New inputs go to the first folder, so the checked-in seeds stay as they are.
  if ! ASAN_OPTIONS=detect_leaks=1 "$build_dir/$target" "${limit[@]}" "${fork[@]}" -timeout=10 -rss_limit_mb=2048 \
      -max_len=8192 -print_final_stats=1 "$work_dir/$target" "$seeds" >"$work_dir/$target.log" 2>&1; then
    tail -n 60 "$work_dir/$target.log"
    echo "$target failed"
    exit 1
  fi
  grep -E "^Done [0-9]+ runs" "$work_dir/$target.log" || tail -n 3 "$work_dir/$target.log"
  grep -E "^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)" "$work_dir/$target.log" || true
  grep -oE "cov: [0-9]+ ft: [0-9]+" "$work_dir/$target.log" | tail -n 1 || true
  echo "  $(( $(date +%s) - start )) s"
done
