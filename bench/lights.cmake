# The IES photometric file reader on generated files, beside a floor in the same run: the same file taken with
# one read(2) and strtod over all its numbers.
morvek_add_benchmark(lights_benchmark SOURCES ${CMAKE_CURRENT_LIST_DIR}/LightsBenchmark.cpp LIBRARIES Morvek::PluginSolidEdge)
# A light's sources (100,000 and 400,000) moved to another light and listed, beside the floor: the same identifiers
# moved between, or walked in, bare collections of back-references.
morvek_add_benchmark(light_sources_benchmark
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LightSourcesBenchmark.cpp
  LIBRARIES Morvek::PluginSolidEdge
)
