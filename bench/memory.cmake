# A million 3D objects made and reset: the times, and the process's resident growth once they are gone.
morvek_add_benchmark(memory_benchmark
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/MemoryBenchmark.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ResidentGrowth.h
  LIBRARIES Morvek::PluginSolidEdge Morvek::SceneSupport
)
