# The launcher bar window on a fake shell, in-process.
if(TARGET launcher_core AND TARGET launcher_resources)
  suite_test(test_launcher_bar DESKTOP
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/LauncherBarTest.cpp ${CMAKE_CURRENT_LIST_DIR}/FakeAppBarShell.cpp
            ${CMAKE_CURRENT_LIST_DIR}/LoginTestUtil.cpp $<TARGET_OBJECTS:launcher_resources>
    LIBS launcher_core)
  target_include_directories(test_launcher_bar PRIVATE ${SUITE_ROOT}/res)
  set_tests_properties(test_launcher_bar PROPERTIES RESOURCE_LOCK "navrel-registry;desktop")
endif()

# The bar in the installed launcher, end to end, with the platform's shell.
if(TARGET NavrelLauncher AND TARGET XCM)
  suite_test(test_launcher_bar_e2e DESKTOP
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/LauncherBarEndToEndTest.cpp ${CMAKE_CURRENT_LIST_DIR}/LauncherHarness.cpp
    LIBS launcher_core user32 advapi32
    TIMEOUT 300)
  add_dependencies(test_launcher_bar_e2e NavrelLauncher XCM)
  set_tests_properties(test_launcher_bar_e2e PROPERTIES FIXTURES_REQUIRED navrel_layout
    RESOURCE_LOCK "navrel-registry;navrel-launcher;xcm;desktop")
endif()
