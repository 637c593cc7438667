# The clang build under AddressSanitizer and UndefinedBehaviorSanitizer that the sanitizers' tests and the fuzz
# targets share, for scripts/test.sh and scripts/fuzz.sh to source (with $root set): sanitize_dir and the
# configure options sanitize_options. prepare_sanitize_build starts the folder afresh when an earlier configure
# chose another compiler, which CMake cannot change in place.
sanitize_dir="$root/build-sanitize"
sanitize_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  -DMORVEK_SANITIZE=ON -DMORVEK_BUILD_FUZZERS=ON -DMORVEK_BUILD_BENCHMARKS=OFF -DMORVEK_UNITY_TESTS=ON)

prepare_sanitize_build() {
  if [ -f "$sanitize_dir/CMakeCache.txt" ] &&
    ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$sanitize_dir/CMakeCache.txt"; then
    rm -rf "$sanitize_dir"
  fi
}
