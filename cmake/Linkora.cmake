# Build conventions shared by every directory of the suite.

set(LK_SANITIZE "" CACHE STRING "Sanitizers to build with: empty, 'address,undefined' or 'thread'")
if(LK_SANITIZE)
  add_compile_options(-fsanitize=${LK_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${LK_SANITIZE})
endif()

add_compile_options(-Wall -Wextra -Wpedantic -Werror=return-type)

# Directories join the build as their code arrives.
function(lk_add_subdirectories)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# lk_add_module(<target> NAME <deliverable> SOURCES ... [LIBS ...])
# A module the session loads by name: lib/<deliverable>.so, no "lib" prefix.
function(lk_add_module target)
  cmake_parse_arguments(M "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${target} SHARED ${M_SOURCES})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${M_NAME})
  target_link_libraries(${target} PRIVATE platform ${M_LIBS})
endfunction()

# lk_add_test(<name> LABELS ... SOURCES ... [LIBS ...] [DEPENDS targets...])
# One GoogleTest executable, one CTest entry labelled with its subsystem.
# Each test gets a settings directory of its own, and leaves the host's MIDI ports alone
# (so that no test meets the ports another test opened); the tests of host ports say so.
function(lk_add_test name)
  cmake_parse_arguments(T "" "" "LABELS;SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE platform GTest::gtest GTest::gtest_main Threads::Threads ${T_LIBS})
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS "${T_LABELS}"
    ENVIRONMENT "LINKORA_HOME=${home};LINKORA_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output;LINKORA_DISPLAY=headless;LINKORA_MIDI_HOST=0"
    FIXTURES_REQUIRED lk_test_home
    # A hang (a box nobody answers) ends the test long before CI's budget; no test comes near.
    TIMEOUT 600)
endfunction()

# A fresh settings directory for every run of the suite.
if(NOT TEST lk_clean_test_home)
  add_test(NAME lk_clean_test_home COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/test-home)
  set_tests_properties(lk_clean_test_home PROPERTIES FIXTURES_SETUP lk_test_home LABELS setup-fixture)
endif()

# Resource scripts compiled into modules, and the launchers in bin/.
include(${CMAKE_CURRENT_LIST_DIR}/Resources.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/Launchers.cmake OPTIONAL)
