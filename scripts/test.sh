#!/usr/bin/env bash
# Checks every source against the checked-in format, builds everything and runs every test, once as users build
# it (Release with g++, with the link-level check that no layer calls upward, the check that every member is
# defined in a file named after its class, and every benchmark run once, briefly, so that a broken one is found)
# and once with clang under AddressSanitizer and UndefinedBehaviorSanitizer, a build that also holds the fuzz
# targets, which then run briefly. Warnings are errors in both builds. Both compile each test program's sources in
# batches (MORVEK_UNITY_TESTS), which halves the time the tests take to compile; a build without the option, as a
# developer's, compiles each source alone. A drifted format fails the run at its end, after the builds and tests
# have had their say.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
# MORVEK_JOBS caps the parallel jobs on a shared machine.
jobs=${MORVEK_JOBS:-$(nproc)}

# Lists each source that clang-format would change, with the lines it would change; answers 1 when there is one.
check_format() {
  local drifted=0 file
  while IFS= read -r -d '' file; do
    if ! clang-format --dry-run --Werror "$root/$file" >/dev/null 2>&1; then
      drifted=1
      echo "  $file: lines $(clang-format --dry-run "$root/$file" 2>&1 | sed -nE 's/^[^:]+:([0-9]+):[0-9]+: warning.*/\1/p' |
        sort -nu | paste -sd, -)"
    fi
  done < <(git -C "$root" ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h')
  return $drifted
}

run_build() {
  local build_dir=$1
  shift
  cmake -S "$root" -B "$build_dir" -G Ninja -DMORVEK_WARNINGS_AS_ERRORS=ON "$@"
  cmake --build "$build_dir" -j "$jobs"
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 300
}

# Runs each benchmark program once with the least time per benchmark (Google Benchmark 1.7 takes seconds), which
# measures nothing but finds one that crashes or reports an error. Its output is shown when it fails.
run_benchmarks() {
  local build_dir=$1 program log failed=0
  log=$(mktemp)
  while IFS= read -r -d '' program; do
    echo "  ${program#"$build_dir"/}"
    if ! "$program" --benchmark_min_time=0.000001 >"$log" 2>&1 || grep -q "ERROR OCCURRED" "$log"; then
      cat "$log"
      echo "  ${program#"$build_dir"/} FAILED"
      failed=1
    fi
  done < <(find "$build_dir/bench" -type f -perm -u+x -not -path '*/CMakeFiles/*' -print0 | sort -z)
  rm -f "$log"
  return $failed
}

echo "== Format against .clang-format"
format_ok=1
check_format || format_ok=0
if [ $format_ok -eq 1 ]; then
  echo "  every source is formatted"
fi
echo "== Build and test (Release)"
run_build "$root/build" -DCMAKE_BUILD_TYPE=Release -DMORVEK_UNITY_TESTS=ON
echo "== No layer calls a function of a layer above it"
bash "$root/scripts/check-layers.sh" "$root/build"
echo "== Every member is defined in a file named after its class"
bash "$root/scripts/check-homes.sh"
echo "== Every benchmark once"
run_benchmarks "$root/build"
echo "== Build and test under AddressSanitizer and UndefinedBehaviorSanitizer (clang, with the fuzz targets)"
source "$root/scripts/sanitize-build.sh"
prepare_sanitize_build
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_build "$sanitize_dir" "${sanitize_options[@]}"
echo "== Fuzz the readers of outside data briefly (clang's libFuzzer, ASan and UBSan)"
bash "$root/scripts/fuzz.sh" --brief
if [ $format_ok -eq 0 ]; then
  echo "test.sh: the sources listed under Format drift from .clang-format (clang-format -i fixes them)." >&2
  exit 1
fi
