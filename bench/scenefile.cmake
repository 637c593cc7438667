# A scene of about one million triangles written into and read from a scene file through the binary archive and
# its files, beside one write and one read of the same byte count in the same folder.
morvek_add_benchmark(scenefile_benchmark
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SceneFileBenchmark.cpp
  LIBRARIES Morvek::PluginSolidEdge Morvek::SceneSupport
)
