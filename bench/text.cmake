# Filling 3D strings through the test generator (first fill and refill of 10,000 and 40,000 characters) beside the
# subtree listing, and rebuilding a long string's text beside the same listing.
morvek_add_benchmark(text_benchmark
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TextBenchmark.cpp
  LIBRARIES Morvek::PluginSolidEdge Morvek::SceneSupport
)
