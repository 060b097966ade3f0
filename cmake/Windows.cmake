# The win32 build: portable core and Windows back ends, cross-compiled with MinGW-w64 and
# tested under Wine. Included by the root CMakeLists when the target system is Windows.

# Wide APIs only, std::min/max not shadowed by macros, Windows 7 as the oldest system.
add_compile_definitions(UNICODE _UNICODE NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
# GCC 12's optimiser reports vectors inside tables of aggregates (test cases) as maybe
# uninitialised when they are not; in optimised builds that is only noise.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-Wno-maybe-uninitialized>)
endif()

# GoogleTest from Debian's sources, built by the cross compiler with its own flags
# (GTest::gtest, GTest::gmock, GTest::gtest_main as the Linux build's packages name them).
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
get_directory_property(sorvane_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
if(SORVANE_BUILD_TESTS)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
endif()
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${sorvane_options}")

# Test programs run under Wine through cmake/wine-run, in a prefix and on an Xvfb display
# of this build folder. A CTest fixture starts them before the first test and stops them
# after the last; a program run by hand starts them itself (stop with "wine-run ROOT --stop").
set(SORVANE_WINE_ROOT "${CMAKE_BINARY_DIR}/wine")
set(SORVANE_WINE_RUN "${CMAKE_SOURCE_DIR}/cmake/wine-run")
set(CMAKE_CROSSCOMPILING_EMULATOR "${SORVANE_WINE_RUN};${SORVANE_WINE_ROOT}")
set(SORVANE_TEST_LAUNCHER "${SORVANE_WINE_RUN};${SORVANE_WINE_ROOT}")
set(SORVANE_TEST_PROPERTIES FIXTURES_REQUIRED wine_session)

# The session of a test run is held open by wine-session-keeper.exe (tests/support/win32), so
# Wine's desktop and services run from the first test to the last.
function(sorvane_wine_session)
  set(keeper "")
  if(SORVANE_BUILD_TESTS)
    set(keeper "$<TARGET_FILE:wine-session-keeper>")
  endif()
  add_test(NAME wine_session_start COMMAND "${SORVANE_WINE_RUN}" "${SORVANE_WINE_ROOT}" --start ${keeper})
  set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine_session TIMEOUT 120)
  add_test(NAME wine_session_stop COMMAND "${SORVANE_WINE_RUN}" "${SORVANE_WINE_ROOT}" --stop)
  set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine_session)
endfunction()

# RapidJSON is header-only: MinGW reads Debian's headers through a folder that holds only
# them, so that no other header of the Linux system comes along.
set(SORVANE_RAPIDJSON_INCLUDE "${CMAKE_BINARY_DIR}/rapidjson-include")
file(MAKE_DIRECTORY "${SORVANE_RAPIDJSON_INCLUDE}")
if(NOT EXISTS "${SORVANE_RAPIDJSON_INCLUDE}/rapidjson")
  file(CREATE_LINK /usr/include/rapidjson "${SORVANE_RAPIDJSON_INCLUDE}/rapidjson" SYMBOLIC)
endif()
add_library(RapidJSON INTERFACE)
target_include_directories(RapidJSON SYSTEM INTERFACE "${SORVANE_RAPIDJSON_INCLUDE}")
