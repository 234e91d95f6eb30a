# The launcher bar window on a fake shell, in-process.
if(TARGET launcher_core AND TARGET launcher_resources)
  suite_test(test_launcher_bar DESKTOP
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/LauncherBarTest.cpp ${CMAKE_CURRENT_LIST_DIR}/FakeAppBarShell.cpp
            ${CMAKE_CURRENT_LIST_DIR}/LoginTestUtil.cpp $<TARGET_OBJECTS:launcher_resources>
    LIBS launcher_core)
  target_include_directories(test_launcher_bar PRIVATE ${SUITE_ROOT}/res)
  set_tests_properties(test_launcher_bar PROPERTIES RESOURCE_LOCK "navrel-registry;desktop")
endif()
