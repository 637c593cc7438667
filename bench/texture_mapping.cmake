# Texture-coordinate generation with its repairs on the one-million-triangle soup, beside Assimp's generation of
# texture coordinates when Debian's package is installed; the peer is never linked into the library.
find_package(assimp QUIET)

set(texture_mapping_bench_dir ${CMAKE_CURRENT_LIST_DIR}/mesh)
morvek_add_benchmark(TextureMappingBenchmark
  SOURCES
    ${texture_mapping_bench_dir}/SoupGeometry.cpp
    ${texture_mapping_bench_dir}/SoupGeometry.h
    ${texture_mapping_bench_dir}/TextureMappingBenchmark.cpp
    ${texture_mapping_bench_dir}/TriangleSoup.cpp
    ${texture_mapping_bench_dir}/TriangleSoup.h
  LIBRARIES MorvekPluginSolidEdge)
target_include_directories(TextureMappingBenchmark PRIVATE ${texture_mapping_bench_dir})

if(assimp_FOUND)
  target_sources(TextureMappingBenchmark PRIVATE ${texture_mapping_bench_dir}/AssimpTextureMappingBenchmark.cpp
                                                 ${texture_mapping_bench_dir}/SoupStl.cpp)
  target_link_libraries(TextureMappingBenchmark PRIVATE assimp::assimp)
else()
  message(STATUS "Assimp not found: the texture-coordinate comparison is not built")
endif()
