# Foundation hot paths: matrix products, point transforms and writing and reading vertices through the archive
# interface, beside a plain memcpy and a bare loop of one virtual call per value.
morvek_add_benchmark(foundation_benchmark
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FoundationBenchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/MemoryArchive.cpp
  LIBRARIES Morvek::PluginSolidEdge
)
target_include_directories(foundation_benchmark PRIVATE ${CMAKE_CURRENT_LIST_DIR})
