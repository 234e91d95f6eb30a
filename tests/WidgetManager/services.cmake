# The service list and the service panel in a test host window: the real
# registry of the prefix, the bridge library with the stand-in agent and the
# recording browser behind the browser's setup key.
if(TARGET launcher_core AND TARGET launcher_resources AND TARGET Farhand)
  suite_test(test_service_panel DESKTOP
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ServicePanelTest.cpp ${CMAKE_CURRENT_LIST_DIR}/LoginTestUtil.cpp
            $<TARGET_OBJECTS:launcher_resources>
    LIBS launcher_core)
  add_dependencies(test_service_panel Farhand DeskreachAgent RecordingBrowser Tellhold)
  set_tests_properties(test_service_panel PROPERTIES RESOURCE_LOCK "navrel-registry;deskreach-registry;desktop")
endif()
