# Project helpers: one library target per source folder, one test program per test folder.
# Sources are found by glob so that folders can grow without touching their CMakeLists.

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")

# sorvane_library(NAME DEPS dep... [DEFINES def...]) : a static library of the folder's sources.
# A folder without .cpp files yet becomes an interface library with its include path.
function(sorvane_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;DEFINES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
    "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_compile_definitions(${name} PUBLIC ${ARG_DEFINES})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    target_compile_definitions(${name} INTERFACE ${ARG_DEFINES})
  endif()
endfunction()

set(SORVANE_LSAN_SUPPRESSIONS "${CMAKE_SOURCE_DIR}/tests/lsan.supp")
# Shared test data beside the repository; a worktree elsewhere names it at configure time.
set(SORVANE_SHARED_DIR "${CMAKE_SOURCE_DIR}/../shared" CACHE PATH "Folder of the shared test data")
set(SORVANE_TEST_ENV
  "QT_QPA_PLATFORM=offscreen"
  "SORVANE_SHARED_DIR=${SORVANE_SHARED_DIR}"
  "SORVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "SORVANE_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
  "LSAN_OPTIONS=suppressions=${SORVANE_LSAN_SUPPRESSIONS}:print_suppressions=0"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")

# sorvane_test(NAME [QT] DEPS dep...) : one GoogleTest program of the folder's .cpp files,
# registered test by test with CTest. QT gives it a QApplication on the offscreen platform.
function(sorvane_test name)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    return()
  endif()
  add_executable(${name} ${sources})
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE test_support_qtmain ${ARG_DEPS} GTest::gtest GTest::gmock Qt6::Widgets Qt6::Test)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  # gtest_discover_tests hands only the first item of a list-valued ENVIRONMENT property to
  # CTest; running each test (and the discovery) through "cmake -E env" sets all of them.
  # SORVANE_TEST_LAUNCHER (the Windows build's Wine runner) comes after the environment.
  set(launcher "${CMAKE_COMMAND}" -E env ${SORVANE_TEST_ENV} ${SORVANE_TEST_LAUNCHER})
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST PROPERTIES ${SORVANE_TEST_PROPERTIES})
endfunction()

include(GoogleTest)
