# The quick-run list and panel in a test host window: real files in a scratch
# folder and the program folder's QuickRun, the real shell for shortcuts and
# icons, the settings in the prefix's registry, a launched stand-in program.
if(TARGET launcher_core AND TARGET launcher_resources)
  suite_test(test_quickrun_panel DESKTOP
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/QuickRunPanelTest.cpp $<TARGET_OBJECTS:launcher_resources>
    LIBS launcher_core)
  add_dependencies(test_quickrun_panel RecordingBrowser)
  set_tests_properties(test_quickrun_panel PROPERTIES RESOURCE_LOCK "navrel-registry;desktop")
endif()
