# B-splines: evaluations at travelled fractions, and the box and plane distance of their control points, beside the
# floor in the same run: the same search, blend, hull and distances over plain arrays.
morvek_add_benchmark(bspline_benchmark
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BSplineBenchmark.cpp
  LIBRARIES Morvek::PluginSolidEdge
)
