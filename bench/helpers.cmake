# Helpers (3D points) and one-behaviour lists through the archive interface into memory, at 10,000 and 100,000
# records, beside the records of their basic helpers and behaviours alone.
morvek_add_benchmark(helpers_benchmark
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/HelpersBenchmark.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MemoryArchive.cpp
  LIBRARIES Morvek::PluginSolidEdge Morvek::SceneSupport
)
target_include_directories(helpers_benchmark PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/tests)
