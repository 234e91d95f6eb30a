# The connection-manager client, once per variant, against the stand-in
# manager XCM.exe; the log holder and look-ups with the launcher's variant.
# Both programs start XCM.exe (one manager window per prefix) and rewrite
# registry trees below SOFTWARE\Tarvo Navrel, so they take both locks.
set(XCSM_TEST_DIR ${CMAKE_CURRENT_LIST_DIR})
if(TARGET Common_launcher AND TARGET Common_widget AND TARGET XCM)
  suite_test(test_xcsm_launcher
    SOURCES ${XCSM_TEST_DIR}/XCSMCodecTest.cpp ${XCSM_TEST_DIR}/XCSMDispatchTest.cpp
            ${XCSM_TEST_DIR}/XCSMPeerTest.cpp ${XCSM_TEST_DIR}/XCSMLogLookupTest.cpp
    LIBS Common_launcher)
  suite_test(test_xcsm_widget
    SOURCES ${XCSM_TEST_DIR}/XCSMCodecTest.cpp ${XCSM_TEST_DIR}/XCSMDispatchTest.cpp
            ${XCSM_TEST_DIR}/XCSMPeerTest.cpp
    LIBS Common_widget)
  foreach(t test_xcsm_launcher test_xcsm_widget)
    add_dependencies(${t} XCM)
    if(TARGET Tellhold)
      add_dependencies(${t} Tellhold Tellhold_partial)
    endif()
    set_tests_properties(${t} PROPERTIES RESOURCE_LOCK "xcm;navrel-registry;desktop")
  endforeach()

  # Encode and decode per message; a benchmark, not a test. It runs from a
  # folder of its own without the log sink, so it measures the client alone.
  add_executable(xcsm_bench ${XCSM_TEST_DIR}/XCSMBench.cpp)
  target_link_libraries(xcsm_bench PRIVATE suite_options Common_launcher)
  set_target_properties(xcsm_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/bench)
  add_custom_command(TARGET xcsm_bench POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Wcl> ${CMAKE_BINARY_DIR}/bin/bench/)
endif()
