# Fitting a camera to a whole document beside the document's box alone, on the same scenes of 10,000 and 100,000
# nodes in the same run: the fit must cost little more than the listing it rests on.
morvek_add_benchmark(cameras_benchmark SOURCES ${CMAKE_CURRENT_LIST_DIR}/CamerasBenchmark.cpp LIBRARIES Morvek::PluginSolidEdge)
