# Building a chain of 2,000 and 8,000 documents, each placing the next through a document instance under its root,
# top down, bottom up and in a shuffled order, with the moves or the definitions alone, beside the same documents
# and instances made without placing them.
morvek_add_benchmark(document_chain_benchmark
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DocumentChainBenchmark.cpp
  LIBRARIES Morvek::PluginSolidEdge
)
