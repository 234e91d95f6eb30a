# The launcher's start-up, hidden main window and connection-manager events,
# end to end: the real "Navrel Launcher.exe" laid out in the Wine prefix by
# the layout script, with the stand-in manager, updater and clean-up program.
if(TARGET NavrelLauncher AND TARGET XCM AND TARGET Revwatch AND TARGET Wipecart)
  add_test(NAME launcher_layout COMMAND ${SUITE_ROOT}/scripts/install-layout ${CMAKE_BINARY_DIR})
  set_tests_properties(launcher_layout PROPERTIES FIXTURES_SETUP navrel_layout
    RESOURCE_LOCK "navrel-registry;navrel-launcher")

  # The same program with a handler that records every fatal exception, for
  # the hostile-input tests.
  add_executable(NavrelLauncherGuarded WIN32 ${CMAKE_CURRENT_LIST_DIR}/GuardedLauncherMain.cpp)
  target_link_libraries(NavrelLauncherGuarded PRIVATE launcher_core launcher_resources)
  target_include_directories(NavrelLauncherGuarded PRIVATE ${SUITE_ROOT}/tests/support)

  suite_test(test_launcher
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/LauncherHarness.cpp ${CMAKE_CURRENT_LIST_DIR}/LauncherStartupTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/LauncherUpdateTest.cpp ${CMAKE_CURRENT_LIST_DIR}/LauncherImportsTest.cpp
            $<TARGET_OBJECTS:launcher_resources>
    LIBS launcher_core user32 advapi32
    TIMEOUT 900)
  add_dependencies(test_launcher NavrelLauncher NavrelLauncherGuarded XCM Revwatch Wipecart)
  # One launcher at a time per prefix (its named events and window title),
  # one window of the manager's class, and the launcher's registry keys.
  set_tests_properties(test_launcher PROPERTIES FIXTURES_REQUIRED navrel_layout
    RESOURCE_LOCK "navrel-registry;navrel-launcher;xcm;desktop")
endif()
