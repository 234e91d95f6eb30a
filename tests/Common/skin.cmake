# The skinned controls, the image library, the popup menu and the icon strip,
# tested with real windows under Xvfb.
if(TARGET Pictova AND TARGET Common_launcher)
  set(SKIN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/SkinImageTest.cpp
                        ${CMAKE_CURRENT_LIST_DIR}/SkinTestBitmaps.cpp)
  set(SKIN_TEST_LIBS Common_launcher Pictova Wcl user32 gdi32 ole32 msimg32)
  if(TARGET Loomkit2)
    list(APPEND SKIN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/SkinControlTest.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/SkinMenuTest.cpp)
    list(APPEND SKIN_TEST_LIBS Loomkit2)
  endif()
  suite_test(test_skin SOURCES ${SKIN_TEST_SOURCES} LIBS ${SKIN_TEST_LIBS})
  # It moves the real pointer and reads the screen: one such program at a time.
  set_tests_properties(test_skin PROPERTIES RESOURCE_LOCK desktop)
endif()
