# Large replies and the reply cap of the HTTP request client, against the
# stand-in portal on the same ports as the other HTTP tests.
suite_test(test_netfold_reply_size
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/HttpReplySizeTest.cpp
  LIBS Netfold Wcl ws2_32 wininet
  TIMEOUT 600)
add_dependencies(test_netfold_reply_size NavrelPortal)
set_tests_properties(test_netfold_reply_size PROPERTIES RESOURCE_LOCK "port80;port8080")
