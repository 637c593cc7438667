# A geometry with its tables through the archive interface into memory beside bare loops, the box, connected faces,
# unused indexes and the bytes held per triangle and per geometry, at the mesh benchmarks' three sizes.
morvek_add_benchmark(tables_benchmark
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/TablesBenchmark.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MemoryArchive.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mesh/SoupGeometry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mesh/TriangleSoup.cpp
  LIBRARIES Morvek::PluginSolidEdge Morvek::SceneSupport
)
target_include_directories(tables_benchmark PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/mesh
                                                   ${PROJECT_SOURCE_DIR}/tests)
