# 3D objects at scale: tables collections of many objects filled, sorted and copied; objects merged beside copying
# their tables element by element; an object broken into pieces beside its geometry's own break; many objects broken
# into one list beside their geometries' own breaks; a material handing its users to another.
morvek_add_benchmark(objects_benchmark
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ObjectsBenchmark.cpp
  LIBRARIES Morvek::PluginSolidEdge
)
