# A scene of 100,000 3D objects sharing a few materials and geometries, built, a material's users handed over to
# another and reset, beside the same scene without materials; and the hand-over alone.
morvek_add_benchmark(sharedresources_benchmark
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SharedResourcesBenchmark.cpp
  LIBRARIES Morvek::PluginSolidEdge
)
