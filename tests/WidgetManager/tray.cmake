# The tray icon in the session's real notification area, and its menu.
if(TARGET launcher_core AND TARGET launcher_resources)
  suite_test(test_system_tray DESKTOP
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SystemTrayTest.cpp $<TARGET_OBJECTS:launcher_resources>
    LIBS launcher_core)
endif()
