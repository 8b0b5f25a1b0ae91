# tv_module(NAME DIR <dir> [RECURSE] [EXCLUDE file ...] [LIBS ...]): a static library of every .cpp in
# <dir> (and its subfolders with RECURSE), but the excluded file names. Sources are globbed so that
# adding a file needs no edit here.
function(tv_module name)
  cmake_parse_arguments(M "RECURSE" "DIR" "LIBS;EXCLUDE" ${ARGN})
  if(M_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${M_DIR}/*.cpp)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${M_DIR}/*.cpp)
  endif()
  foreach(excluded IN LISTS M_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "/${excluded}$")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${M_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${M_LIBS})
  endif()
endfunction()

# tv_test_dir(NAME DIR <dir> [LIBS ...]): one GoogleTest executable of every .cpp in <dir>.
function(tv_test_dir name)
  cmake_parse_arguments(T "" "DIR" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE TV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             TV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # The tests' own files need no optimisation (what they drive is built as the preset says), and line
  # tables are enough for a failure's stack: they then build in half the time, which on a 2-core CI
  # machine is minutes. The debug preset keeps its full debug information.
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo" OR TARVENNET_SANITIZE)
    # (_FORTIFY_SOURCE of the hardened build wants optimisation.)
    target_compile_options(${name} PRIVATE -O0 -g1 -U_FORTIFY_SOURCE)
  endif()
  # Every test file starts with the test framework and the standard library: parsed once per
  # executable instead of once per file.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <filesystem> <functional> <memory> <string>
                            <vector>)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
endfunction()
