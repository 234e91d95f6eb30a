# The connection-status widget, part of VexoWidget.dll.
file(GLOB CONNSTATUS_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
target_sources(VexoWidget PRIVATE ${CONNSTATUS_SOURCES})
target_include_directories(VexoWidget PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(VexoWidget PRIVATE Skinkit iphlpapi ole32 shell32 uuid)
