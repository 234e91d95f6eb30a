# The portal message protocol: request builders and reply reading, in-process
# against the platform's XML DOM. The launcher's copy is the wider one (it has
# the login request).
if(TARGET Brimpad_launcher)
  suite_test(test_brimpad DESKTOP
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/BrimpadRequestTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/BrimpadParserTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/BrimpadRepliesTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/BrimpadDomTest.cpp
    LIBS Brimpad_launcher ole32 oleaut32 user32)
endif()
