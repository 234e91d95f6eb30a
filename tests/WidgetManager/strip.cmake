# The widget strip and its button list: the pure rules, then the strip in a
# test host window titled like the bar, with the prefix's registry and real
# stand-in containers started by clicks on its buttons.
if(TARGET launcher_core AND TARGET launcher_resources AND TARGET Perchbox)
  suite_test(test_widget_strip DESKTOP
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/WidgetStripTest.cpp ${CMAKE_CURRENT_LIST_DIR}/LoginTestUtil.cpp
            $<TARGET_OBJECTS:launcher_resources>
    LIBS launcher_core
    TIMEOUT 600)
  add_dependencies(test_widget_strip Perchbox Tellhold)
  # The bar's title and the launcher's settings are shared with other programs.
  set_tests_properties(test_widget_strip PROPERTIES RESOURCE_LOCK "navrel-registry;navrel-launcher;desktop")
endif()
