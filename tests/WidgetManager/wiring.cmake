# The launcher bar with its registry, tray icon and service panel, end to end
# in the installed launcher's test build, with real containers, the
# remote-control agent and the recording browser.
if(TARGET NavrelLauncher AND TARGET XCM AND TARGET Perchbox AND TARGET Farhand)
  suite_test(test_launcher_wiring DESKTOP
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/LauncherWiringTest.cpp ${CMAKE_CURRENT_LIST_DIR}/LauncherHarness.cpp
            ${CMAKE_CURRENT_LIST_DIR}/LoginTestUtil.cpp
    LIBS launcher_core user32 advapi32
    TIMEOUT 600)
  add_dependencies(test_launcher_wiring NavrelLauncher NavrelLauncherGuarded XCM Perchbox Farhand DeskreachAgent
    RecordingBrowser)
  set_tests_properties(test_launcher_wiring PROPERTIES FIXTURES_REQUIRED navrel_layout
    RESOURCE_LOCK "navrel-registry;navrel-launcher;xcm;desktop;deskreach-registry")
endif()

# The update item and question on the bar that a main window makes in-process.
if(TARGET launcher_core AND TARGET launcher_resources AND TARGET Revwatch)
  suite_test(test_launcher_bar_update DESKTOP
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/LauncherBarUpdateTest.cpp ${CMAKE_CURRENT_LIST_DIR}/LauncherCommandTextTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/LauncherHarness.cpp
            ${CMAKE_CURRENT_LIST_DIR}/LoginTestUtil.cpp $<TARGET_OBJECTS:launcher_resources>
    LIBS launcher_core user32 advapi32
    TIMEOUT 300)
  add_dependencies(test_launcher_bar_update Revwatch)
  set_tests_properties(test_launcher_bar_update PROPERTIES FIXTURES_REQUIRED navrel_layout
    RESOURCE_LOCK "navrel-registry;navrel-launcher;xcm;desktop")
endif()
