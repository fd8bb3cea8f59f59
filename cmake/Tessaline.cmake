# Helpers shared by every layer and subsystem folder.
#
#   tessaline_library(NAME base DEPS ... PKG ...)
# builds the static library tl_<NAME> from the .cpp files of the calling folder (not below it)
# and makes the repository root the include root, so code writes
# #include "platform/base/RunLoop.h". With TESSALINE_UNITY_LIBRARIES (the clang replay build
# only, where compile time is all that counts) its files are compiled in batches too; the files
# ALONE names are compiled on their own because their file-local names meet another file's.
#
#   tessaline_tests(NAME base LABEL platform.base DEPS ... [TIMEOUT seconds] [SHARDS n]
#                   [ALONE file ...])
# builds tests/<folder>/*.cpp into one GoogleTest executable, labelled for `ctest -L`; TIMEOUT
# replaces ctest's default limit for its tests.
#
# With TESSALINE_UNITY_TESTS (on by default) the test files are compiled in batches, several to a
# translation unit: under the sanitizers most of a test file's compile time goes to the same
# GoogleTest and library templates, which a batch instantiates and generates once. A test file's
# names at namespace scope (its helpers, constants and fixtures, anonymous namespace or not)
# must therefore differ from those of the other files of its folder. The files ALONE names
# (relative to the test folder) are compiled on their own, each for the reason noted where it is
# named.
#
# CTest runs the executable in a few shards (`base.1of3` …, one process each), not one process
# per case: under the sanitizers starting a process costs about a second of CPU, far more than
# most cases take. SHARDS overrides the count derived from the number of source files. To run
# one case, call the executable with --gtest_filter; configure with -DTESSALINE_TEST_CASES=ON to
# have CTest list every case on its own again.

# Compiles `target`'s files `size` to a translation unit, except the files `alone` names
# (relative to `dir`), which are compiled on their own.
function(tessaline_batch target size dir alone)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${size})
  foreach(file IN LISTS alone)
    if(NOT EXISTS ${dir}/${file})
      message(FATAL_ERROR "${target}: ALONE names ${file}, not in ${dir}")
    endif()
    set_source_files_properties(${dir}/${file} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

function(tessaline_library)
  cmake_parse_arguments(ARG "" "NAME" "DEPS;PRIVATE_DEPS;ALONE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(tl_${ARG_NAME} STATIC ${sources})
    target_include_directories(tl_${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(tl_${ARG_NAME} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    if(TESSALINE_UNITY_LIBRARIES)
      tessaline_batch(tl_${ARG_NAME} 8 ${CMAKE_CURRENT_SOURCE_DIR} "${ARG_ALONE}")
    endif()
  else()
    add_library(tl_${ARG_NAME} INTERFACE)
    target_include_directories(tl_${ARG_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(tl_${ARG_NAME} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# What every test executable is compiled with. The precompiled header is made once with these
# settings and shared by all of them, so they must stay the same for every test executable
# (a compile definition of one's own that the header does not use is fine).
function(tessaline_test_settings target)
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock)
  # Test code itself needs no optimisation; compiling it at -O0 keeps the sanitizer build fast
  # while the libraries under test stay optimised.
  target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O0>
                         $<$<CXX_COMPILER_ID:GNU>:-Winvalid-pch>)  # a stale header fails loudly
  target_compile_definitions(${target} PRIVATE
    TESSALINE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TESSALINE_BUILD_DIR="${PROJECT_BINARY_DIR}")
  if(CCACHE_PROGRAM)
    # ccache caches the users of a precompiled header only with this sloppiness.
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros;${CCACHE_PROGRAM}")
  endif()
endfunction()

# tl_test_header: tests/support/Precompiled.h (GoogleTest and common standard headers)
# precompiled once for all test executables. Under the sanitizers parsing GoogleTest is about a
# fifth of compiling a test file.
function(tessaline_test_header)
  if(TARGET tl_test_header)
    return()
  endif()
  set(source ${PROJECT_BINARY_DIR}/tests/Precompiled.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled header's own translation unit.\n")
  add_library(tl_test_header OBJECT ${source})
  tessaline_test_settings(tl_test_header)
  target_precompile_headers(tl_test_header PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/Precompiled.h)
endfunction()

function(tessaline_tests)
  cmake_parse_arguments(ARG "" "NAME;LABEL;DIR;TIMEOUT;SHARDS" "DEPS;ALONE" ${ARGN})
  if(NOT TESSALINE_TESTS)
    return()
  endif()
  if(NOT ARG_DIR)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set(ARG_DIR ${PROJECT_SOURCE_DIR}/tests/${rel})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${ARG_NAME} ${sources})
  target_link_libraries(test_${ARG_NAME} PRIVATE tl_${ARG_NAME} tl_testing tl_test_main
                        ${ARG_DEPS})
  tessaline_test_settings(test_${ARG_NAME})
  tessaline_test_header()
  target_precompile_headers(test_${ARG_NAME} REUSE_FROM tl_test_header)
  if(TESSALINE_UNITY_TESTS)
    tessaline_batch(test_${ARG_NAME} 10 ${ARG_DIR} "${ARG_ALONE}")
  endif()
  set(timeout)
  if(ARG_TIMEOUT)
    set(timeout TIMEOUT ${ARG_TIMEOUT})
  endif()
  if(TESSALINE_TEST_CASES)
    gtest_discover_tests(test_${ARG_NAME}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS ${ARG_LABEL} ${timeout}
      WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
    return()
  endif()
  list(LENGTH sources count)
  set(shards ${ARG_SHARDS})
  if(NOT shards)
    math(EXPR shards "(${count} + 3) / 4")
    if(shards GREATER 4)
      set(shards 4)
    endif()
  endif()
  foreach(index RANGE 1 ${shards})
    math(EXPR zero_based "${index} - 1")
    set(name ${ARG_NAME}.${index}of${shards})
    add_test(NAME ${name} COMMAND test_${ARG_NAME} --gtest_brief=1
             WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL} ${timeout}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${zero_based}")
  endforeach()
endfunction()

#   tessaline_xvfb_test(NAME views.demo.xvfb TARGET test_views FILTER DemoTest.* LABEL ...)
# runs the cases of a test executable that FILTER selects once more inside a virtual X server.
# xvfb-run -a races when two start at once, so these tests take turns. The server keeps running
# when a test's last connection closes (-noreset): otherwise it resets between two tests and the
# next one's connection can be refused.
function(tessaline_xvfb_test)
  cmake_parse_arguments(ARG "" "NAME;TARGET;FILTER;LABEL" "" ${ARGN})
  if(NOT TESSALINE_TESTS OR NOT TARGET ${ARG_TARGET})
    return()
  endif()
  find_program(XVFB_RUN xvfb-run)
  if(NOT XVFB_RUN)
    return()
  endif()
  add_test(NAME ${ARG_NAME}
           COMMAND ${XVFB_RUN} -a -s "-screen 0 2400x1200x24 -noreset"
                   $<TARGET_FILE:${ARG_TARGET}> --gtest_filter=${ARG_FILTER})
  set_tests_properties(${ARG_NAME} PROPERTIES
    LABELS ${ARG_LABEL} WORKING_DIRECTORY ${PROJECT_BINARY_DIR} RESOURCE_LOCK xvfb)
endfunction()
