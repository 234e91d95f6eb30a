# The registry key wrapper, in both of its variants: the launcher's and the
# widget library's shorter one.
if(TARGET Common_launcher)
  suite_test(test_registry SOURCES ${CMAKE_CURRENT_LIST_DIR}/RegistryKeyTest.cpp LIBS Common_launcher)
  set_tests_properties(test_registry PROPERTIES RESOURCE_LOCK navrel-registry)
endif()
if(TARGET Common_widget)
  suite_test(test_registry_widget SOURCES ${CMAKE_CURRENT_LIST_DIR}/RegistryKeyWidgetTest.cpp
             LIBS Common_widget)
  set_tests_properties(test_registry_widget PROPERTIES RESOURCE_LOCK navrel-registry)
endif()
