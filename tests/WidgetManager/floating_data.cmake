# The floating status window's data: paging, the pages from the real lists
# (a real quick-run panel among them), its two threads counted in the
# process, and the usage against the stand-in portal on loopback with the
# server address in the prefix's registry.
if(TARGET launcher_core AND TARGET launcher_resources AND TARGET NavrelPortal)
  suite_test(test_floating_data
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/FloatingDataTest.cpp ${CMAKE_CURRENT_LIST_DIR}/LoginTestUtil.cpp
            $<TARGET_OBJECTS:launcher_resources>
    LIBS launcher_core)
  add_dependencies(test_floating_data NavrelPortal)
  set_tests_properties(test_floating_data PROPERTIES RESOURCE_LOCK "navrel-registry;port80")
endif()
