# The application bar base on a fake shell and on the platform's own, with
# real windows and real mouse input.
if(TARGET launcher_core AND TARGET launcher_resources)
  suite_test(test_appbar DESKTOP
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/AppBarTest.cpp ${CMAKE_CURRENT_LIST_DIR}/FakeAppBarShell.cpp
            ${CMAKE_CURRENT_LIST_DIR}/LoginTestUtil.cpp $<TARGET_OBJECTS:launcher_resources>
    LIBS launcher_core)
  target_include_directories(test_appbar PRIVATE ${SUITE_ROOT}/res)
endif()
