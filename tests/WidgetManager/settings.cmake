# The launcher's settings store, its lists, look-ups and migrations, against
# the real registry of the test prefix.
if(TARGET launcher_core)
  suite_test(test_settings SOURCES ${CMAKE_CURRENT_LIST_DIR}/LauncherSettingsTest.cpp LIBS launcher_core)
  set_tests_properties(test_settings PROPERTIES RESOURCE_LOCK navrel-registry)
endif()
