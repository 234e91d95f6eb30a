# The message dialog and notifiers, the login dialog, the portal client and
# the login flow end to end.
if(TARGET launcher_core AND TARGET launcher_resources)
  set(LOGIN_TEST_UTIL ${CMAKE_CURRENT_LIST_DIR}/LoginTestUtil.cpp)

  suite_test(test_popup_message DESKTOP
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/PopupMessageTest.cpp ${LOGIN_TEST_UTIL} $<TARGET_OBJECTS:launcher_resources>
    LIBS launcher_core)
endif()

if(TARGET launcher_core AND TARGET launcher_resources)
  suite_test(test_login_dialog
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/LoginDialogTest.cpp ${LOGIN_TEST_UTIL} $<TARGET_OBJECTS:launcher_resources>
    LIBS launcher_core)
  set_tests_properties(test_login_dialog PROPERTIES RESOURCE_LOCK "navrel-registry;desktop")
endif()

if(TARGET launcher_core AND TARGET NavrelPortal)
  suite_test(test_portal_client
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/PortalClientTest.cpp ${LOGIN_TEST_UTIL}
    LIBS launcher_core)
  add_dependencies(test_portal_client NavrelPortal)
  set_tests_properties(test_portal_client PROPERTIES RESOURCE_LOCK "navrel-registry;port80")
endif()

# End to end with the installed launcher and the stand-in manager and portal.
if(TARGET NavrelLauncherGuarded AND TARGET NavrelPortal AND TARGET XCM)
  suite_test(test_login_flow
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/LoginFlowTest.cpp ${CMAKE_CURRENT_LIST_DIR}/LauncherHarness.cpp ${LOGIN_TEST_UTIL}
            $<TARGET_OBJECTS:launcher_resources>
    LIBS launcher_core user32 advapi32
    TIMEOUT 900)
  add_dependencies(test_login_flow NavrelLauncher NavrelLauncherGuarded NavrelPortal XCM Revwatch Wipecart)
  set_tests_properties(test_login_flow PROPERTIES FIXTURES_REQUIRED navrel_layout
    RESOURCE_LOCK "navrel-registry;navrel-launcher;xcm;port80;desktop")
endif()
