# Materials through the archive interface into memory, beside their general materials' own records, and the
# deletion of a large material group.
morvek_add_benchmark(appearance_benchmark
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AppearanceBenchmark.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MemoryArchive.cpp
  LIBRARIES Morvek::PluginSolidEdge Morvek::SceneSupport
)
target_include_directories(appearance_benchmark PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/tests)
