# The HTTP request client of Netfold.dll against the stand-in portal over
# loopback. The asynchronous exchange always uses port 80, and the portal
# also listens on 8080, hence the locks.
suite_test(test_netfold_http
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/HttpRequestTest.cpp
  LIBS Netfold Wcl ws2_32 wininet ole32 oleaut32 uuid)
add_dependencies(test_netfold_http NavrelPortal)
set_tests_properties(test_netfold_http PROPERTIES RESOURCE_LOCK "port80;port8080")

# Benchmark (not a ctest entry): requests per second of the synchronous
# exchange beside a bare WinInet loop.
add_executable(bench_http ${CMAKE_CURRENT_LIST_DIR}/HttpRequestBench.cpp)
target_link_libraries(bench_http PRIVATE suite_options test_support Netfold Wcl wininet)
add_dependencies(bench_http NavrelPortal)
