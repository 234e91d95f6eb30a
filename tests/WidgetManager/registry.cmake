# The running-widget registry: its own logic in-process, and end to end with
# real stand-in containers reporting to a test window titled like the bar.
if(TARGET launcher_core AND TARGET Perchbox)
  suite_test(test_widget_registry
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/WidgetRegistryTest.cpp ${CMAKE_CURRENT_LIST_DIR}/WidgetContainerTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ContainerHarness.cpp
    LIBS launcher_core user32 advapi32
    TIMEOUT 600)
  add_dependencies(test_widget_registry Perchbox)
  # The bar's title, "LOGIN_EVENT" and the shared block are the launcher's
  # too; the widget windows take the foreground.
  set_tests_properties(test_widget_registry PROPERTIES RESOURCE_LOCK "navrel-launcher;desktop")
endif()
