# Shared compile settings and helpers for the suite's targets.

set(SUITE_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

add_library(suite_options INTERFACE)
target_compile_definitions(suite_options INTERFACE
  _MBCS WIN32 _WIN32_WINNT=0x0501 WINVER=0x0501 _WIN32_IE=0x0600 NOMINMAX STRICT)
target_compile_options(suite_options INTERFACE
  $<$<COMPILE_LANGUAGE:CXX,C>:-Wall -Wextra -Wshadow -Werror=conditionally-supported
    -finput-charset=UTF-8 -fexec-charset=CP949>)
# The C and C++ runtimes are linked in, so the binaries need no extra DLLs;
# every module still shares msvcrt.dll, so memory freed in another module meets
# the same heap.
target_link_options(suite_options INTERFACE -static -static-libgcc -static-libstdc++)

# Resource scripts are UTF-8 and carry Korean text.
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001 -I${SUITE_ROOT}/res" CACHE STRING "" FORCE)

# suite_test(NAME [DESKTOP] SOURCES ... LIBS ...): one GoogleTest program, run
# once under Wine. DESKTOP: it shows windows that take the focus or reads the
# screen, so it never runs beside another such program (a window of one would
# steal the focus of the other's and close its menus).
function(suite_test name)
  cmake_parse_arguments(ST "DESKTOP" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ST_SOURCES})
  target_link_libraries(${name} PRIVATE suite_options test_support gtest gmock ${ST_LIBS})
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  if(NOT ST_TIMEOUT)
    set(ST_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ST_TIMEOUT})
  if(ST_DESKTOP)
    set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK desktop)
  endif()
endfunction()
