# A hostile local program against the guarded launcher and the stand-in
# manager, and a portal reply of the wrong type.
if(TARGET NavrelLauncherGuarded AND TARGET NavrelPortal AND TARGET XCM)
  suite_test(test_hostile_program
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/HostileLocalProgramTest.cpp ${CMAKE_CURRENT_LIST_DIR}/LauncherHarness.cpp
            ${CMAKE_CURRENT_LIST_DIR}/LoginTestUtil.cpp $<TARGET_OBJECTS:launcher_resources>
    LIBS launcher_core user32 advapi32
    TIMEOUT 600)
  add_dependencies(test_hostile_program NavrelLauncher NavrelLauncherGuarded NavrelPortal XCM Revwatch Wipecart)
  set_tests_properties(test_hostile_program PROPERTIES FIXTURES_REQUIRED navrel_layout
    RESOURCE_LOCK "navrel-registry;navrel-launcher;xcm;port80;desktop")
endif()
