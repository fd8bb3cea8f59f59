# Helpers shared by every layer and subsystem folder.
#
#   tessaline_library(NAME base DEPS ... PKG ...)
# builds the static library tl_<NAME> from the .cpp files of the calling folder (not below it)
# and makes the repository root the include root, so code writes
# #include "platform/base/RunLoop.h".
#
#   tessaline_tests(NAME base LABEL platform.base DEPS ... [TIMEOUT seconds])
# builds tests/<folder>/*.cpp into one GoogleTest executable, labelled for `ctest -L`; TIMEOUT
# replaces ctest's default limit for its tests.

function(tessaline_library)
  cmake_parse_arguments(ARG "" "NAME" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(tl_${ARG_NAME} STATIC ${sources})
    target_include_directories(tl_${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(tl_${ARG_NAME} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(tl_${ARG_NAME} INTERFACE)
    target_include_directories(tl_${ARG_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(tl_${ARG_NAME} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

function(tessaline_tests)
  cmake_parse_arguments(ARG "" "NAME;LABEL;DIR;TIMEOUT" "DEPS" ${ARGN})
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
  target_link_libraries(test_${ARG_NAME} PRIVATE tl_${ARG_NAME} tl_testing ${ARG_DEPS}
                        GTest::gtest GTest::gmock GTest::gtest_main)
  # Test code itself needs no optimisation; compiling it at -O0 keeps the sanitizer build fast
  # while the libraries under test stay optimised.
  target_compile_options(test_${ARG_NAME} PRIVATE $<$<CONFIG:Debug>:-O0>)
  target_compile_definitions(test_${ARG_NAME} PRIVATE
    TESSALINE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TESSALINE_BUILD_DIR="${PROJECT_BINARY_DIR}")
  set(timeout)
  if(ARG_TIMEOUT)
    set(timeout TIMEOUT ${ARG_TIMEOUT})
  endif()
  gtest_discover_tests(test_${ARG_NAME}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${ARG_LABEL} ${timeout}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
endfunction()
