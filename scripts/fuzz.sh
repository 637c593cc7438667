#!/usr/bin/env bash
# Builds every fuzz target of fuzz/ with clang under AddressSanitizer and UndefinedBehaviorSanitizer and runs
# each for a short time (MORVEK_FUZZ_SECONDS, 20 by default) from its seed corpus. Without clang it says so and
# skips them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${MORVEK_FUZZ_SECONDS:-20}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ is missing: the fuzz targets are skipped (scripts/setup.sh installs clang)"
  exit 0
fi

build_dir="$root/build-fuzz"
cmake -S "$root/fuzz" -B "$build_dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" -j "$(nproc)"

work_dir=$(mktemp -d)
trap 'rm -rf "$work_dir"' EXIT
for seeds in "$root"/fuzz/corpus/*/; do
  target=$(basename "$seeds")
  echo "Fuzzing $target for $seconds s"
  mkdir -p "$work_dir/$target"
  # New inputs go to the first folder, so the checked-in seeds stay as they are.
  if ! "$build_dir/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
      "$work_dir/$target" "$seeds" >"$work_dir/$target.log" 2>&1; then
    tail -n 60 "$work_dir/$target.log"
    echo "$target failed"
    exit 1
  fi
  grep -E "^Done [0-9]+ runs" "$work_dir/$target.log" || tail -n 3 "$work_dir/$target.log"
done
