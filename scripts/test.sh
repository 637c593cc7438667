#!/usr/bin/env bash
# Builds everything and runs every test: once as shipped, once under AddressSanitizer and
# UndefinedBehaviorSanitizer. Warnings are errors in both builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
jobs=$(nproc)

run_build() {
  local build_dir=$1
  shift
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEK_WARNINGS_AS_ERRORS=ON "$@"
  cmake --build "$build_dir" -j "$jobs"
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 300
}

echo "== Build and test"
run_build "$root/build"
echo "== Build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_build "$root/build-sanitize" -DMORVEK_SANITIZE=ON -DMORVEK_BUILD_BENCHMARKS=OFF
echo "== Fuzz the readers of outside data briefly (clang's libFuzzer, ASan and UBSan)"
bash "$root/scripts/fuzz.sh"
