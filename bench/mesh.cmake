# The geometry's welding, normal generation and split at three sizes, beside the peers Debian packages when they are
# installed; the peers are never linked into the library.
find_package(meshoptimizer QUIET)
find_package(assimp QUIET)

set(mesh_bench_dir ${CMAKE_CURRENT_LIST_DIR}/mesh)
morvek_add_benchmark(MeshBenchmark
  SOURCES
    ${mesh_bench_dir}/MeshBenchmark.cpp
    ${mesh_bench_dir}/SoupGeometry.cpp
    ${mesh_bench_dir}/SoupGeometry.h
    ${mesh_bench_dir}/TriangleSoup.cpp
    ${mesh_bench_dir}/TriangleSoup.h
  LIBRARIES MorvekPluginSolidEdge)
target_include_directories(MeshBenchmark PRIVATE ${mesh_bench_dir})

if(meshoptimizer_FOUND)
  target_sources(MeshBenchmark PRIVATE ${mesh_bench_dir}/MeshoptimizerBenchmark.cpp)
  target_link_libraries(MeshBenchmark PRIVATE meshoptimizer::meshoptimizer)
else()
  message(STATUS "meshoptimizer not found: the welding comparison is not built")
endif()
if(assimp_FOUND)
  target_sources(MeshBenchmark PRIVATE ${mesh_bench_dir}/AssimpBenchmark.cpp ${mesh_bench_dir}/SoupStl.cpp)
  target_link_libraries(MeshBenchmark PRIVATE assimp::assimp)
else()
  message(STATUS "Assimp not found: the welding and normals comparisons are not built")
endif()
