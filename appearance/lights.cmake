# Lights: the basic lights of the six kinds, the IES photometric file reader and the light entity.
target_sources(MorvekScene PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CMorvekBasicAreaLight.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CMorvekBasicAreaLight.h
  ${CMAKE_CURRENT_LIST_DIR}/CMorvekBasicDirectionalLight.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CMorvekBasicDirectionalLight.h
  ${CMAKE_CURRENT_LIST_DIR}/CMorvekBasicIESLight.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CMorvekBasicIESLight.h
  ${CMAKE_CURRENT_LIST_DIR}/CMorvekBasicLight.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CMorvekBasicLight.h
  ${CMAKE_CURRENT_LIST_DIR}/CMorvekBasicPointLight.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CMorvekBasicPointLight.h
  ${CMAKE_CURRENT_LIST_DIR}/CMorvekBasicSpotLight.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CMorvekBasicSpotLight.h
  ${CMAKE_CURRENT_LIST_DIR}/CMorvekBasicSunLight.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CMorvekBasicSunLight.h
  ${CMAKE_CURRENT_LIST_DIR}/CMorvekLight.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CMorvekLight.h
  ${CMAKE_CURRENT_LIST_DIR}/IESPhotometry.h
  ${CMAKE_CURRENT_LIST_DIR}/IESPhotometryScanner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IESPhotometryScanner.h
  ${CMAKE_CURRENT_LIST_DIR}/ReadIESFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReadIESFile.h
)
