# The widget backdrop on a test bar with a real widget strip, a real floating
# window and real mouse input.
if(TARGET launcher_core AND TARGET launcher_resources AND TARGET Pawtrap)
  suite_test(test_widget_backdrop DESKTOP
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/WidgetBackdropTest.cpp $<TARGET_OBJECTS:launcher_resources>
    LIBS launcher_core Pawtrap)
  # The launcher's settings are shared with other programs.
  set_tests_properties(test_widget_backdrop PROPERTIES RESOURCE_LOCK "navrel-registry;desktop")
endif()
