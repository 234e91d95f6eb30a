# The self-update while the launcher runs, end to end: the installed
# launcher's test build, the stand-in updater and real input on the question.
if(TARGET NavrelLauncher AND TARGET Revwatch)
  suite_test(test_launcher_self_update DESKTOP
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/LauncherSelfUpdateTest.cpp ${CMAKE_CURRENT_LIST_DIR}/LauncherHarness.cpp
            ${CMAKE_CURRENT_LIST_DIR}/LoginTestUtil.cpp
    LIBS launcher_core user32 advapi32
    TIMEOUT 300)
  add_dependencies(test_launcher_self_update NavrelLauncher NavrelLauncherGuarded Revwatch Wipecart)
  set_tests_properties(test_launcher_self_update PROPERTIES FIXTURES_REQUIRED navrel_layout
    RESOURCE_LOCK "navrel-registry;navrel-launcher;desktop")
endif()
