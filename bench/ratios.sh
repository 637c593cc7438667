#!/usr/bin/env bash
# Measures the ratios the geometry's hot paths are held to: each against its peer or bare loop, at every size,
# warm (timed after half a second of runs in the process) and fresh (the first run in a new process, so that its
# scratch memory is touched for the first time). Each ratio is the median over rounds that run the two in turn, so
# that both meet the same load; times are CPU times, which count the kernel's work on first touch.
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

printf '%-26s %-26s %8s %6s %10s %10s %7s %6s\n' ours peer size mode ours_ms peer_ms ratio target
for pair in "${pairs[@]}"; do
  read -r executable ours peer target <<<"$pair"
  for size in "${sizes[@]}"; do
    for mode in warm fresh; do
      ours_times=() peer_times=() ratios=()
      for ((round = 0; round < rounds; ++round)); do
        ours_ms=$(measure "$executable" "$ours" "$size" "$mode")
        peer_ms=$(measure "$executable" "$peer" "$size" "$mode")
        ours_times+=("$ours_ms") peer_times+=("$peer_ms")
        ratios+=("$(awk -v a="$ours_ms" -v b="$peer_ms" 'BEGIN { printf "%.4f", a / b }')")
      done
      printf '%-26s %-26s %8s %6s %10.3f %10.3f %7.3f %6s\n' "$ours" "$peer" "$size" "$mode" \
        "$(printf '%s\n' "${ours_times[@]}" | median)" "$(printf '%s\n' "${peer_times[@]}" | median)" \
        "$(printf '%s\n' "${ratios[@]}" | median)" "$target"
    done
  done
done

echo
echo "Bytes held:"
"$bench/tables_benchmark" --benchmark_filter='BM_PolygonsTableFill|BM_GeometryEntityCreate' --benchmark_min_time=0 \
  2>/dev/null | grep -E '^BM_' | sed -E 's/ +[0-9.]+ ms +[0-9.]+ ms +[0-9]+//'
