# Document-wide operations beside their floors in the same run: combining 10,000 and 40,000 instances of one
# 100-vertex geometry, beside moving the same vertices by the same matrices into reserved float arrays; the write
# preparation with its undo over 100,000 and 400,000 entities, beside copying the same pointer vectors and rewriting
# each referring identifier's index; parts and assemblies on chains and wide trees of 8,000 and 32,000
# automatically named grouping nodes, beside the same fold over plain nodes.
morvek_add_benchmark(documentops_benchmark
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DocumentOpsBenchmark.cpp
  LIBRARIES Morvek::PluginSolidEdge
)
