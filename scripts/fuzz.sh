#!/usr/bin/env bash
# Builds every fuzz target of fuzz/ with clang under AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer, in the sanitizers' build that scripts/test.sh shares, and runs each from its seed corpus: 10
# million runs each by default (MORVEK_FUZZ_RUNS), or all at once for a few seconds with --brief
# (MORVEK_FUZZ_SECONDS, 15 by default), as scripts/test.sh does. Each target's figures (runs, executions per
# second, coverage, time) are printed. Without clang it says so and skips them.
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

# The fuzz targets live in the sanitizers' build of scripts/test.sh, which this builds as far as they need.
source "$root/scripts/sanitize-build.sh"
prepare_sanitize_build
build_dir=$sanitize_dir
cmake -S "$root" -B "$build_dir" -G Ninja "${sanitize_options[@]}" >/dev/null

work_dir=$(mktemp -d)
trap 'rm -rf "$work_dir"' EXIT

# Runs one target from its seed corpus into its log with the limit given, answering the fuzzer's status.
run_target() {
  local target=$1
  shift
  mkdir -p "$work_dir/$target"
  # New inputs go to the first folder, so the checked-in seeds stay as they are.
  ASAN_OPTIONS=detect_leaks=1 "$build_dir/fuzz/$target" "$@" "${fork[@]}" -timeout=10 -rss_limit_mb=2048 \
    -max_len=8192 -print_final_stats=1 "$work_dir/$target" "$root/fuzz/corpus/$target/" \
    >"$work_dir/$target.log" 2>&1
}

# Prints a finished target's figures, or the end of its log and a failure.
report_target() {
  local target=$1 status=$2 seconds_taken=$3
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$work_dir/$target.log"
    echo "$target failed"
    return 1
  fi
  grep -E "^Done [0-9]+ runs" "$work_dir/$target.log" || tail -n 3 "$work_dir/$target.log"
  grep -E "^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)" "$work_dir/$target.log" || true
  grep -oE "cov: [0-9]+ ft: [0-9]+" "$work_dir/$target.log" | tail -n 1 || true
  echo "  $seconds_taken s"
}

targets=()
for seeds in "$root"/fuzz/corpus/*/; do
  target=$(basename "$seeds")
  if [ -n "$only" ] && [[ " $only " != *" $target "* ]]; then
    continue
  fi
  targets+=("$target")
done

cmake --build "$build_dir" -j "$jobs" --target "${targets[@]}"

# The brief runs are bounded by time, so they run side by side and take the time of one; the long runs take the
# machine one after the other (MORVEK_FUZZ_FORK spreads one over several processes).
failed=0
if [ $brief -eq 1 ]; then
  echo "Fuzzing ${targets[*]} for $seconds s, side by side"
  pids=()
  start=$(date +%s)
  for target in "${targets[@]}"; do
    run_target "$target" -max_total_time="$seconds" &
    pids+=($!)
  done
  for k in "${!targets[@]}"; do
    status=0
    wait "${pids[$k]}" || status=$?
    echo "${targets[$k]}:"
    report_target "${targets[$k]}" "$status" "$(( $(date +%s) - start ))" || failed=1
  done
else
  for target in "${targets[@]}"; do
    echo "Fuzzing $target for $runs runs"
    start=$(date +%s)
    status=0
    run_target "$target" -runs="$runs" || status=$?
    report_target "$target" "$status" "$(( $(date +%s) - start ))" || exit 1
  done
fi
exit $failed
