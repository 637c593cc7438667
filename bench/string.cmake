morvek_add_benchmark(StringBench SOURCES ${CMAKE_CURRENT_LIST_DIR}/StringBench.cpp LIBRARIES MorvekPluginSolidEdge)
