# The bar's portal-page, browser and confirmed-settings commands, in-process,
# with the prefix's registry and the recording browser.
if(TARGET launcher_core AND TARGET RecordingBrowser)
  suite_test(test_bar_commands DESKTOP
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/BarCommandsTest.cpp
    LIBS launcher_core user32 advapi32 ole32 oleaut32)
  add_dependencies(test_bar_commands RecordingBrowser)
  set_tests_properties(test_bar_commands PROPERTIES RESOURCE_LOCK "navrel-registry;desktop")
endif()
