# Scene walks (a visitor with its matrix, world matrices, boxes, tree copies, moving children) on scenes of 100,000
# and 400,000 nodes in four shapes, and on a chain of 10,000 documents each placing the next beside the deep chain of
# 10,000 nodes in one document, beside the floor: the same shapes as plain structs.
morvek_add_benchmark(scene_benchmark
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SceneBenchmark.cpp
  LIBRARIES Morvek::PluginSolidEdge
)
