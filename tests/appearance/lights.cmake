morvek_add_test(LightsTest
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CMorvekBasicLightTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CMorvekBasicIESLightTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CMorvekLightTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IESFileTest.h
    ${CMAKE_CURRENT_LIST_DIR}/ReadIESFileTest.cpp
  LIBRARIES Morvek::TestSupport)
