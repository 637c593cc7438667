# A geometry with its tables through the archive interface into memory, and the geometry's normal generation and
# connected faces over its tables, on the mesh benchmarks' one-million-triangle soup.
morvek_add_benchmark(tables_benchmark
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/TablesBenchmark.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MemoryArchive.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mesh/SoupGeometry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mesh/TriangleSoup.cpp
  LIBRARIES Morvek::PluginSolidEdge
)
target_include_directories(tables_benchmark PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/mesh)
