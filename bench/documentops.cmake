# Document-wide operations beside their floors in the same run: the write preparation with its undo over 100,000
# and 1,000,000 entities, beside copying the same pointer vectors and rewriting each referring identifier's index.
morvek_add_benchmark(documentops_benchmark
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DocumentOpsBenchmark.cpp
  LIBRARIES Morvek::PluginSolidEdge
)
