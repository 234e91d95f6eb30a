# The floating status window with a test bar window, the real mouse hook and
# real mouse input on the test's own display.
if(TARGET launcher_core AND TARGET Pawtrap)
  suite_test(test_floating DESKTOP
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/FloatingWndTest.cpp
    LIBS launcher_core Pawtrap)
  set_tests_properties(test_floating PROPERTIES RESOURCE_LOCK "desktop")
endif()
