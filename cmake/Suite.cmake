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
# Sections start on page boundaries in the file too: Wine maps such an image
# from the file and reads any other one whole into memory, debug sections
# included (measured: the launcher's peak 37 MiB, 31 MiB aligned).
target_link_options(suite_options INTERFACE -Wl,--file-alignment,0x1000)

# Resource scripts are UTF-8 and carry Korean text.
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001 -I${SUITE_ROOT}/res" CACHE STRING "" FORCE)

# Each test program runs in a private copy of the prepared Wine prefix, on a
# display of its own and, where the kernel lets us, in a network namespace of
# its own (scripts/wine-run, SUITE_TEST_ISOLATE), so programs run side by
# side. What one prefix, one display or one loopback held alone (the registry,
# the manager's window, the launcher's named objects, the focus, fixed ports)
# needs no lock between programs any more; locks on anything else stay.
execute_process(COMMAND unshare -n ip link add navrel0 type veth peer name navrel1
                RESULT_VARIABLE SUITE_NETNS_RESULT
                OUTPUT_QUIET ERROR_QUIET)
if(SUITE_NETNS_RESULT EQUAL 0)
  set(SUITE_TEST_NETNS 1)
  set(SUITE_PRIVATE_LOCKS desktop navrel-registry navrel-launcher xcm port80 port8080)
else()
  set(SUITE_TEST_NETNS 0)
  set(SUITE_PRIVATE_LOCKS desktop navrel-registry navrel-launcher xcm)
endif()

# Programs that run on plain X windows instead of the virtual desktop (see
# the README): test_system_tray and test_launcher_wiring look for the icon in
# Wine's own tray window, which a virtual desktop replaces by its taskbar.
set(SUITE_TESTS_ON_X_WINDOWS test_system_tray test_launcher_wiring)

# Called at the end of the folder that declared the test, after its own
# set_tests_properties(... RESOURCE_LOCK ...).
function(_suite_drop_private_locks name)
  if(name IN_LIST SUITE_TESTS_ON_X_WINDOWS)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT SUITE_TEST_DESKTOP=0)
  endif()
  get_test_property(${name} RESOURCE_LOCK locks)
  if(NOT locks)
    return()
  endif()
  list(REMOVE_ITEM locks ${SUITE_PRIVATE_LOCKS})
  set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${locks}")
endfunction()

# suite_test(NAME [DESKTOP] [TIMEOUT n] SOURCES ... LIBS ...): one GoogleTest
# program, run once under Wine. DESKTOP: it shows windows that take the focus
# or reads the screen; since each program has its own display, it no longer
# needs to wait for the others.
function(suite_test name)
  cmake_parse_arguments(ST "DESKTOP" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ST_SOURCES})
  target_link_libraries(${name} PRIVATE suite_options test_support gtest gmock ${ST_LIBS})
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  if(NOT ST_TIMEOUT)
    set(ST_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ST_TIMEOUT}
    ENVIRONMENT "SUITE_TEST_ISOLATE=1;SUITE_TEST_NETNS=${SUITE_TEST_NETNS}")
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _suite_drop_private_locks [[${name}]])")
endfunction()

# suite_delay_load(TARGET lib...): the target binds its imports from those
# system libraries on first call instead of at load time, so a DLL that is
# not needed to show the first window is not loaded before it. The
# delay-import libraries are made from the toolchain's import libraries.
function(suite_delay_load target)
  foreach(lib ${ARGN})
    set(out ${CMAKE_BINARY_DIR}/lib/delay/lib${lib}_delay.a)
    if(NOT TARGET suite_delay_${lib})
      add_custom_command(OUTPUT ${out} ${out}.undef
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/lib/delay
        COMMAND sh ${SUITE_ROOT}/cmake/make-delaylib.sh ${lib} ${out}
        DEPENDS ${SUITE_ROOT}/cmake/make-delaylib.sh
        VERBATIM)
      add_custom_target(suite_delay_${lib} DEPENDS ${out})
    endif()
    add_dependencies(${target} suite_delay_${lib})
    # Whole, and ahead of the plain import libraries: every function of the
    # library is then bound through it, whichever archive calls it.
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${out}>")
    # Keeps every binding stub, which the import slots point at.
    target_link_options(${target} PRIVATE "@${out}.undef")
  endforeach()
endfunction()
