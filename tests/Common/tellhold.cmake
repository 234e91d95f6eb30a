# The log holder's clean-up at exit under concurrent writers.
if(TARGET Common_launcher)
  suite_test(test_tellhold_exit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/TellholdExitTest.cpp
    LIBS Common_launcher)
  if(TARGET Tellhold)
    add_dependencies(test_tellhold_exit Tellhold)
  endif()
endif()
