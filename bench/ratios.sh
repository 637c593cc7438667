#!/usr/bin/env bash
# Measures the targets the geometry's hot paths are held to, each against its peer or floor in the same run.
#
# Ratios: each of ours against its peer or bare loop at every size, warm (timed after half a second of runs in the
# process) and fresh (the first run in a new process, so that its scratch memory is touched for the first time);
# the targets hold at a million triangles, the smaller sizes show the trend.
# Growth: from a million to four million triangles, where neither fits in the caches, the time per triangle of ours
# grows by some factor and that of its floor by another; the target bounds ours against the floor's, not against
# flat. Every figure is the median over rounds that run the two in turn, so that both meet the same load, with the
# spread (lowest to highest) of the rounds beside it; times are CPU times, which count the kernel's work on first
# touch.
#
#   bash bench/ratios.sh [build directory, default build]     ROUNDS=n sets the rounds (default 3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${1:-$root/build}/bench
rounds=${ROUNDS:-3}

# executable, our benchmark, its peer, the highest ratio allowed
pairs=(
  "MeshBenchmark BM_Morvek_WeldRemap BM_Meshoptimizer_WeldRemap 1.5"
  "MeshBenchmark BM_Morvek_CornerWeld BM_Meshoptimizer_WeldRemap 1.5"
  "MeshBenchmark BM_Morvek_SmoothNormals BM_Assimp_SmoothNormals 0.25"
  "MeshBenchmark BM_Morvek_SplitNormals30 BM_Assimp_SplitNormals30 0.10"
  "tables_benchmark BM_WriteGeometry BM_WriteBareLoop 1.5"
  "tables_benchmark BM_ReadGeometry BM_ReadBareLoop 2.0"
  "tables_benchmark BM_GeometryBoundingBox BM_BoundingBoxBareLoop -"
)
sizes=(10000 100000 1000000)

# executable, our benchmark, its floor, the highest ratio of our growth to the floor's
growths=(
  "MeshBenchmark BM_Morvek_WeldRemap BM_Meshoptimizer_WeldRemap 1.5"
  "MeshBenchmark BM_Morvek_CornerWeld BM_Meshoptimizer_WeldRemap 1.5"
  "MeshBenchmark BM_Morvek_SmoothNormals BM_Meshoptimizer_SoupNormals 1.5"
  "MeshBenchmark BM_Morvek_SplitNormals30 BM_Meshoptimizer_SoupNormals 1.5"
  "tables_benchmark BM_WriteGeometry BM_WriteBareLoop 1.5"
  "tables_benchmark BM_ReadGeometry BM_ReadBareLoop 1.5"
  "tables_benchmark BM_GeometryBoundingBox BM_BoundingBoxBareLoop 1.5"
)

# CPU milliseconds of one benchmark at one size, warm or fresh.
measure() {
  local executable=$1 name=$2 size=$3 mode=$4 min_time=0.5
  if [ "$mode" = fresh ]; then
    min_time=0
  fi
  "$bench/$executable" --benchmark_filter="^$name/$size\$" --benchmark_min_time=$min_time --benchmark_format=csv \
    2>/dev/null | awk -F, '$1 ~ /BM_/ { print $4 }'
}

median() {
  sort -g | awk '{ values[NR] = $1 } END { print (NR % 2) ? values[(NR + 1) / 2] : (values[NR / 2] + values[NR / 2 + 1]) / 2 }'
}

# The lowest and the highest of the values, as "low-high".
spread() {
  sort -g | awk 'NR == 1 { low = $1 } { high = $1 } END { printf "%.3f-%.3f", low, high }'
}

# a / b to four places.
quotient() {
  awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a / b }'
}

# "yes" when the target is "-" or the value is at most the target.
meets() {
  awk -v value="$1" -v target="$2" 'BEGIN { print (target == "-" || value <= target) ? "yes" : "no" }'
}

printf '%-26s %-26s %8s %6s %10s %10s %7s %13s %6s %4s\n' ours peer size mode ours_ms peer_ms ratio spread target met
for pair in "${pairs[@]}"; do
  read -r executable ours peer target <<<"$pair"
  for size in "${sizes[@]}"; do
    for mode in warm fresh; do
      ours_times=() peer_times=() ratios=()
      for ((round = 0; round < rounds; ++round)); do
        ours_ms=$(measure "$executable" "$ours" "$size" "$mode")
        peer_ms=$(measure "$executable" "$peer" "$size" "$mode")
        ours_times+=("$ours_ms") peer_times+=("$peer_ms")
        ratios+=("$(quotient "$ours_ms" "$peer_ms")")
      done
      ratio=$(printf '%s\n' "${ratios[@]}" | median)
      met=-
      if [ "$size" = 1000000 ]; then
        met=$(meets "$ratio" "$target")
      fi
      printf '%-26s %-26s %8s %6s %10.3f %10.3f %7.3f %13s %6s %4s\n' "$ours" "$peer" "$size" "$mode" \
        "$(printf '%s\n' "${ours_times[@]}" | median)" "$(printf '%s\n' "${peer_times[@]}" | median)" \
        "$ratio" "$(printf '%s\n' "${ratios[@]}" | spread)" "$target" "$met"
    done
  done
done

echo
echo "Growth of the time per triangle from 1,000,000 to 4,000,000 triangles (warm):"
printf '%-26s %-26s %7s %13s %7s %13s %7s %13s %6s %4s\n' ours floor ours spread floor spread ratio spread target met
for growth in "${growths[@]}"; do
  read -r executable ours floor target <<<"$growth"
  ours_growths=() floor_growths=() ratios=()
  for ((round = 0; round < rounds; ++round)); do
    ours_small=$(measure "$executable" "$ours" 1000000 warm)
    floor_small=$(measure "$executable" "$floor" 1000000 warm)
    ours_large=$(measure "$executable" "$ours" 4000000 warm)
    floor_large=$(measure "$executable" "$floor" 4000000 warm)
    ours_growth=$(quotient "$ours_large" "$(awk -v t="$ours_small" 'BEGIN { print 4 * t }')")
    floor_growth=$(quotient "$floor_large" "$(awk -v t="$floor_small" 'BEGIN { print 4 * t }')")
    ours_growths+=("$ours_growth") floor_growths+=("$floor_growth")
    ratios+=("$(quotient "$ours_growth" "$floor_growth")")
  done
  ratio=$(printf '%s\n' "${ratios[@]}" | median)
  printf '%-26s %-26s %7.3f %13s %7.3f %13s %7.3f %13s %6s %4s\n' "$ours" "$floor" \
    "$(printf '%s\n' "${ours_growths[@]}" | median)" "$(printf '%s\n' "${ours_growths[@]}" | spread)" \
    "$(printf '%s\n' "${floor_growths[@]}" | median)" "$(printf '%s\n' "${floor_growths[@]}" | spread)" \
    "$ratio" "$(printf '%s\n' "${ratios[@]}" | spread)" "$target" "$(meets "$ratio" "$target")"
done

echo
echo "Bytes held:"
"$bench/tables_benchmark" --benchmark_filter='BM_PolygonsTableFill|BM_GeometryEntityCreate' --benchmark_min_time=0 \
  2>/dev/null | grep -E '^BM_' | sed -E 's/ +[0-9.]+ ms +[0-9.]+ ms +[0-9]+//'
