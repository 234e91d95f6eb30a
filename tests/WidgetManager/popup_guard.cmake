# The bounds on what other processes can make the launcher show.
if(TARGET launcher_core AND TARGET launcher_resources)
  suite_test(test_popup_guard DESKTOP
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/PopupBoxGuardTest.cpp ${CMAKE_CURRENT_LIST_DIR}/LoginTestUtil.cpp
            $<TARGET_OBJECTS:launcher_resources>
    LIBS launcher_core)
endif()
