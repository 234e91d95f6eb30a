# The floating status window and the widget backdrop in the installed
# launcher's test build, with the stand-in manager, the stand-in portal on
# loopback, real containers and real mouse input.
if(TARGET NavrelLauncher AND TARGET XCM AND TARGET Perchbox AND TARGET NavrelPortal)
  suite_test(test_launcher_floating_e2e DESKTOP
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/LauncherFloatingEndToEndTest.cpp ${CMAKE_CURRENT_LIST_DIR}/LauncherHarness.cpp
            ${CMAKE_CURRENT_LIST_DIR}/LoginTestUtil.cpp
    LIBS launcher_core user32 advapi32 gdi32
    TIMEOUT 600)
  add_dependencies(test_launcher_floating_e2e NavrelLauncher NavrelLauncherGuarded XCM Perchbox NavrelPortal)
  set_tests_properties(test_launcher_floating_e2e PROPERTIES FIXTURES_REQUIRED navrel_layout
    RESOURCE_LOCK "navrel-registry;navrel-launcher;xcm;desktop;port80")
endif()
