#!/usr/bin/env bash
# Measures the benchmark targets (bench/README.md), each against its peer, its floor or a case of its own in the
# same run, and the benchmarks kept as information beside theirs; a row whose target is "-" has none.
#
# Ratios: each of ours against its peer or floor at each of its sizes, warm (timed for half a second after half a
# second of runs in the process) and fresh (the first run in a new process, so that its scratch memory is touched
# for the first time); the targets hold at the last size, the smaller sizes show the trend.
# Growth: from a million to four million elements (100,000 to 400,000 nodes or entities, or the sizes a row names),
# where neither fits in the caches, the time per element of ours grows by some factor and that of its floor by
# another; the target bounds ours against the floor's, not against flat.
# Scaling: the time per element of one of ours from one case to another that its target names (a larger size, or
# the same nodes in another shape), bounded on its own.
# Every figure is the median over rounds that run the cases of its row in turn, so that all meet the same load, with
# the spread (lowest to highest) of the rounds beside it; times are CPU times, which count the kernel's work on first
# touch, and a time per element is the CPU time over the elements the benchmark reports.
# Resident: what the process holds after a million 3D objects are made and their documents reset.
#
#   bash bench/ratios.sh [build directory, default build]     ROUNDS=n sets the rounds (default 3); ONLY=regex
#   measures only the rows whose line matches it (ONLY=scene_benchmark, ONLY='BM_Refill|memory_benchmark')
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${1:-$root/build}/bench
rounds=${ROUNDS:-3}
only=${ONLY:-}

mesh_sizes="10000 100000 1000000"

# executable, our benchmark, its peer or floor, the highest ratio allowed (warm/fresh when the two differ), its sizes
pairs=(
  "MeshBenchmark BM_Morvek_WeldRemap BM_Meshoptimizer_WeldRemap 1.5 $mesh_sizes"
  "MeshBenchmark BM_Morvek_CornerWeld BM_Meshoptimizer_WeldRemap 1.5 $mesh_sizes"
  "MeshBenchmark BM_Morvek_SmoothNormals BM_Assimp_SmoothNormals 0.25 $mesh_sizes"
  "MeshBenchmark BM_Morvek_SplitNormals30 BM_Assimp_SplitNormals30 0.10 $mesh_sizes"
  "tables_benchmark BM_WriteGeometry BM_WriteBareLoop 1.5 $mesh_sizes"
  "tables_benchmark BM_ReadGeometry BM_ReadBareLoop 2.0 $mesh_sizes"
  "tables_benchmark BM_GeometryBoundingBox BM_BoundingBoxBareLoop - $mesh_sizes"
  "documentops_benchmark BM_PrepareToWriteAndUndo BM_PrepareToWriteAndUndoFloor 3 100000 400000"
  # The first combining in a process: information, as its time goes to pages the heap hands out for the first time.
  "documentops_benchmark BM_CombineInstances BM_CombineInstancesFloor 3/- 10000 40000"
  # Parts and assemblies beside a floor that only re-links pointers: information, as the fold is linear.
  "documentops_benchmark BM_SetPartsAndAssemblies BM_SetPartsAndAssembliesFloor - 0/8000 0/32000"
  "documentops_benchmark BM_SetPartsAndAssemblies BM_SetPartsAndAssembliesFloor - 1/8000 1/32000"
  # The copy of the chain of 10,000 documents beside the making of the 10,000 documents it makes: no target.
  "scene_benchmark BM_TreeCopyIntoANewDocument BM_MakeInitialisedDocuments - 4/10000"
  # A scene of 100,000 objects sharing materials and geometries, built, a material's users handed over and reset,
  # beside the same scene built and reset without materials: no target.
  "sharedresources_benchmark BM_BuildHandOverReset BM_BuildResetWithoutMaterials - 100000"
)

# executable, our benchmark, its floor, the highest ratio of our growth to the floor's, the smaller and larger size
growths=(
  "MeshBenchmark BM_Morvek_WeldRemap BM_Meshoptimizer_WeldRemap 1.5 1000000 4000000"
  "MeshBenchmark BM_Morvek_CornerWeld BM_Meshoptimizer_WeldRemap 1.5 1000000 4000000"
  "MeshBenchmark BM_Morvek_SmoothNormals BM_Meshoptimizer_SoupNormals 1.5 1000000 4000000"
  "MeshBenchmark BM_Morvek_SplitNormals30 BM_Meshoptimizer_SoupNormals 1.5 1000000 4000000"
  # The split of a flat fan at 0 degrees, where no face can take a copy another made, beside the same at 30 degrees.
  "MeshBenchmark BM_Morvek_SplitFlatFan0 BM_Morvek_SplitFlatFan30 1.5 10000 40000"
  "tables_benchmark BM_WriteGeometry BM_WriteBareLoop 1.5 1000000 4000000"
  "tables_benchmark BM_ReadGeometry BM_ReadBareLoop 1.5 1000000 4000000"
  "tables_benchmark BM_GeometryBoundingBox BM_BoundingBoxBareLoop 1.5 1000000 4000000"
  "documentops_benchmark BM_PrepareToWriteAndUndo BM_PrepareToWriteAndUndoFloor 1.5 100000 400000"
  "documentops_benchmark BM_CombineInstances BM_CombineInstancesFloor 1.5 10000 40000"
  "light_sources_benchmark BM_ReplaceWith BM_Floor_MoveBetweenCollections 1.5 100000 400000"
  "light_sources_benchmark BM_GetLightSourcesReferencingThisLight BM_Floor_WalkCollection 1.5 100000 400000"
  "text_benchmark BM_FirstFill BM_ListAllChildrenTrees 1.5 10000 40000"
  "text_benchmark BM_Refill BM_ListAllChildrenTrees 1.5 10000 40000"
  "objects_benchmark BM_BreakObjectsIntoOneList BM_BreakGeometriesIntoOneList - 1000 10000"
)
# The scene's walks in its four shapes (deep chain, wide tree, fan-out 10, instanced), beside the floor's walk of the
# same shape.
for walk in BM_VisitorWalk BM_LocalToWorldOfEveryLeaf BM_BoundingBoxListing BM_TreeCopyIntoANewDocument; do
  for shape in 0 1 2 3; do
    growths+=("scene_benchmark $walk BM_Floor 1.5 $shape/100000 $shape/400000")
  done
done
growths+=("scene_benchmark BM_MoveChildrenToAnotherParent BM_Floor 1.5 1/100000 1/400000")
# Building a chain of documents, each placing the next, top down, bottom up and linked in a shuffled order, beside
# making the same documents and instances unplaced.
for order in 0 1 2; do
  growths+=("document_chain_benchmark BM_BuildDocumentChain BM_MakeChainDocuments 1.5 $order/2000 $order/8000")
done
# The same with the definitions alone, each searched for the ring it would close.
for order in 0 1 2; do
  growths+=("document_chain_benchmark BM_DefineDocumentChain BM_MakeChainDocuments 1.5 $order/2000 $order/8000")
done

# executable, our benchmark, the highest ratio of its time per element in the second case to that in the first, the
# first case and the second
scalings=(
  "documentops_benchmark BM_SetPartsAndAssemblies 1.5 0/8000 0/32000"
  "documentops_benchmark BM_SetPartsAndAssemblies 1.5 1/8000 1/32000"
  # Information: its floor, the geometries' own break into one list, grows more from 1,000 to 10,000 objects.
  "objects_benchmark BM_BreakObjectsIntoOneList - 1000 10000"
)
# The walks across a chain of 10,000 documents (shape 4) beside the same walks over the deep chain of 10,000 nodes:
# information, as each document carries a default entity of every kind, and a walk crosses a document in a few
# hundred nanoseconds, a copy in tens of microseconds, which no assembly that users build makes felt.
for walk in BM_VisitorWalk BM_LocalToWorldOfEveryLeaf BM_BoundingBoxListing BM_TreeCopyIntoANewDocument; do
  scalings+=("scene_benchmark $walk - 0/10000 4/10000")
done
# The same at 300, where the caches hold either.
for walk in BM_VisitorWalk BM_LocalToWorldOfEveryLeaf BM_BoundingBoxListing BM_TreeCopyIntoANewDocument; do
  scalings+=("scene_benchmark $walk - 0/300 4/300")
done

# Whether a row is measured: every row, or those ONLY matches.
selected() {
  [ -z "$only" ] || [[ $1 =~ $only ]]
}

# Whether any of the rows is measured.
any_selected() {
  local row
  for row in "$@"; do
    if selected "$row"; then
      return 0
    fi
  done
  return 1
}

# A figure of one benchmark at one case (its arguments), warm or fresh: its CPU milliseconds ("time") or its CPU
# nanoseconds per element ("element").
measure() {
  local executable=$1 name=$2 case=$3 mode=$4 figure=$5 min_time=0.5
  if [ "$mode" = fresh ]; then
    min_time=0
  fi
  "$bench/$executable" --benchmark_filter="^$name/$case(/iterations:[0-9]+)?\$" --benchmark_min_time=$min_time \
    --benchmark_min_warmup_time=$min_time --benchmark_format=csv 2>/dev/null |
    awk -F, -v figure="$figure" '$1 ~ /BM_/ { print (figure == "time") ? $4 : 1e9 / $7 }'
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

any_selected "${pairs[@]}" &&
  printf '%-40s %-32s %8s %6s %10s %10s %7s %13s %6s %4s\n' ours peer size mode ours_ms peer_ms ratio spread target met
for pair in "${pairs[@]}"; do
  selected "$pair" || continue
  read -r executable ours peer targets sizes <<<"$pair"
  read -r -a sizes <<<"$sizes"
  for size in "${sizes[@]}"; do
    for mode in warm fresh; do
      target=${targets%/*}
      if [ "$mode" = fresh ]; then
        target=${targets#*/}
      fi
      ours_times=() peer_times=() ratios=()
      for ((round = 0; round < rounds; ++round)); do
        ours_ms=$(measure "$executable" "$ours" "$size" "$mode" time)
        peer_ms=$(measure "$executable" "$peer" "$size" "$mode" time)
        ours_times+=("$ours_ms") peer_times+=("$peer_ms")
        ratios+=("$(quotient "$ours_ms" "$peer_ms")")
      done
      ratio=$(printf '%s\n' "${ratios[@]}" | median)
      met=-
      if [ "$size" = "${sizes[-1]}" ]; then
        met=$(meets "$ratio" "$target")
      fi
      printf '%-40s %-32s %8s %6s %10.3f %10.3f %7.3f %13s %6s %4s\n' "$ours" "$peer" "$size" "$mode" \
        "$(printf '%s\n' "${ours_times[@]}" | median)" "$(printf '%s\n' "${peer_times[@]}" | median)" \
        "$ratio" "$(printf '%s\n' "${ratios[@]}" | spread)" "$target" "$met"
    done
  done
done

if any_selected "${growths[@]}"; then
  echo
  echo "Growth of the time per element from the smaller size to the larger (warm):"
  printf '%-40s %-32s %-18s %7s %13s %7s %13s %7s %13s %6s %4s\n' ours floor sizes ours spread floor spread ratio \
    spread target met
fi
for growth in "${growths[@]}"; do
  selected "$growth" || continue
  read -r executable ours floor target small large <<<"$growth"
  ours_growths=() floor_growths=() ratios=()
  for ((round = 0; round < rounds; ++round)); do
    ours_small=$(measure "$executable" "$ours" "$small" warm element)
    floor_small=$(measure "$executable" "$floor" "$small" warm element)
    ours_large=$(measure "$executable" "$ours" "$large" warm element)
    floor_large=$(measure "$executable" "$floor" "$large" warm element)
    ours_growth=$(quotient "$ours_large" "$ours_small")
    floor_growth=$(quotient "$floor_large" "$floor_small")
    ours_growths+=("$ours_growth") floor_growths+=("$floor_growth")
    ratios+=("$(quotient "$ours_growth" "$floor_growth")")
  done
  ratio=$(printf '%s\n' "${ratios[@]}" | median)
  printf '%-40s %-32s %-18s %7.3f %13s %7.3f %13s %7.3f %13s %6s %4s\n' "$ours" "$floor" "$small:$large" \
    "$(printf '%s\n' "${ours_growths[@]}" | median)" "$(printf '%s\n' "${ours_growths[@]}" | spread)" \
    "$(printf '%s\n' "${floor_growths[@]}" | median)" "$(printf '%s\n' "${floor_growths[@]}" | spread)" \
    "$ratio" "$(printf '%s\n' "${ratios[@]}" | spread)" "$target" "$(meets "$ratio" "$target")"
done

if any_selected "${scalings[@]}"; then
  echo
  echo "Time per element from the first case to the second (warm):"
  printf '%-40s %-18s %10s %10s %7s %13s %6s %4s\n' ours cases first_ns second_ns ratio spread target met
fi
for scaling in "${scalings[@]}"; do
  selected "$scaling" || continue
  read -r executable ours target first second <<<"$scaling"
  first_times=() second_times=() ratios=()
  for ((round = 0; round < rounds; ++round)); do
    first_ns=$(measure "$executable" "$ours" "$first" warm element)
    second_ns=$(measure "$executable" "$ours" "$second" warm element)
    first_times+=("$first_ns") second_times+=("$second_ns")
    ratios+=("$(quotient "$second_ns" "$first_ns")")
  done
  ratio=$(printf '%s\n' "${ratios[@]}" | median)
  printf '%-40s %-18s %10.1f %10.1f %7.3f %13s %6s %4s\n' "$ours" "$first:$second" \
    "$(printf '%s\n' "${first_times[@]}" | median)" "$(printf '%s\n' "${second_times[@]}" | median)" "$ratio" \
    "$(printf '%s\n' "${ratios[@]}" | spread)" "$target" "$(meets "$ratio" "$target")"
done

if selected "memory_benchmark BM_Make3DObjects resident"; then
  echo
  echo "Resident megabytes after a million 3D objects are made and reset (a fresh process each round; at most 100):"
  residents=()
  for ((round = 0; round < rounds; ++round)); do
    residents+=("$("$bench/memory_benchmark" --benchmark_filter='^BM_Make3DObjects/' --benchmark_min_time=0 \
      --benchmark_format=csv 2>/dev/null | awk -F, '
        NR == 1 { for (k = 1; k <= NF; ++k) if ($k == "\"resident_after_reset_MB\"") column = k }
        $1 ~ /BM_/ { print $column }')")
  done
  resident=$(printf '%s\n' "${residents[@]}" | median)
  printf '%.1f (%s) %s\n' "$resident" "$(printf '%s\n' "${residents[@]}" | spread)" "$(meets "$resident" 100)"
fi

if selected "tables_benchmark BM_PolygonsTableFill BM_GeometryEntityCreate bytes"; then
  echo
  echo "Bytes held:"
  "$bench/tables_benchmark" --benchmark_filter='BM_PolygonsTableFill|BM_GeometryEntityCreate' --benchmark_min_time=0 \
    2>/dev/null | grep -E '^BM_' | sed -E 's/ +[0-9.]+ ms +[0-9.]+ ms +[0-9]+//'
fi
