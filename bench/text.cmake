# Filling 3D strings through the test generator (first fill and refill of 1,000 and 10,000 characters), and
# rebuilding a long string's text beside the subtree listing it walks.
morvek_add_benchmark(text_benchmark
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TextBenchmark.cpp
  LIBRARIES Morvek::PluginSolidEdge Morvek::SceneSupport
)
