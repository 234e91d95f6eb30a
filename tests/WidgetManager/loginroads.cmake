# Each road of a required login ends its attempt: the login flow's class with
# a real owner window, the named events and the registration thread.
if(TARGET launcher_core AND TARGET launcher_resources)
  suite_test(test_login_roads
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/LoginRoadsTest.cpp $<TARGET_OBJECTS:launcher_resources>
    LIBS launcher_core)
  set_tests_properties(test_login_roads PROPERTIES RESOURCE_LOCK "navrel-registry;navrel-launcher;xcm")
endif()
