# The floating status window with a test bar window, the real mouse hook and
# real mouse input. On the virtual desktop the pointer's own motion reports
# come back late and a button event lands where an earlier move had put the
# cursor, so the program runs on plain X windows.
if(TARGET launcher_core AND TARGET Pawtrap)
  suite_test(test_floating DESKTOP
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/FloatingWndTest.cpp
    LIBS launcher_core Pawtrap)
  # A login there asks the portal's address for the usage: no other
  # program's stand-in portal may be listening meanwhile.
  set_tests_properties(test_floating PROPERTIES RESOURCE_LOCK "desktop;port80")
  set_property(TEST test_floating APPEND PROPERTY ENVIRONMENT SUITE_TEST_DESKTOP=0)
endif()
