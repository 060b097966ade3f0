# Project helpers: one library target per source folder, one test program per test folder.
# Sources are found by glob so that folders can grow without touching their CMakeLists.

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")

# Include layering: a target sees the headers of its own folder and of the targets it links
# (transitively), never the whole repository. Each target gets a folder of its own in the
# build tree, build/inc/<target>, holding a link to each header among its sources at the
# header's path from the repository root (build/inc/platform_format/platform/format/Text.h ->
# <source>/platform/format/Text.h), and exposes that folder to itself and to whatever links
# it. A header of a folder the target does not link is then not found, so the DEPS lists state
# the layering and the compiler checks it. Headers are included by their path from the root:
# #include "platform/format/Text.h".
#
# Adding a folder: its CMakeLists.txt holds one line,
#   sorvane_library(<target> DEPS <the targets whose headers it includes> ...)
# and its parent's CMakeLists.txt an add_subdirectory line. Its test folder holds
#   sorvane_test(test_<target> DEPS <target> ...)
# A target made by hand (add_library/add_executable) calls sorvane_headers(<target>) instead
# of adding an include path.

# sorvane_headers(TARGET): exposes the headers among TARGET's sources (as they stand at the
# end of the calling folder's CMakeLists.txt, so sorvane_backends and target_sources count) to
# TARGET and, for a library, to everything that links it.
function(sorvane_headers target)
  set(dir "${CMAKE_BINARY_DIR}/inc/${target}")
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${dir}")
  elseif(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE "${dir}")
  else()
    target_include_directories(${target} PUBLIC "${dir}")
  endif()
  cmake_language(EVAL CODE "cmake_language(DEFER CALL sorvane_link_headers [[${target}]])")
endfunction()

# Makes build/inc/<target> hold exactly the links to the target's headers (called deferred).
function(sorvane_link_headers target)
  set(dir "${CMAKE_BINARY_DIR}/inc/${target}")
  file(MAKE_DIRECTORY "${dir}")
  get_target_property(sources ${target} SOURCES)
  if(NOT sources)
    set(sources "")
  endif()
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(wanted "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.h$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE)
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${source}" NORMALIZE inside)
    if(NOT inside)
      continue()
    endif()
    cmake_path(RELATIVE_PATH source BASE_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE relative)
    list(APPEND wanted "${relative}")
    set(link "${dir}/${relative}")
    if(IS_SYMLINK "${link}")
      file(READ_SYMLINK "${link}" current)
      if(current STREQUAL source)
        continue()
      endif()
      file(REMOVE "${link}")
    endif()
    cmake_path(GET link PARENT_PATH parent)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${source}" "${link}" SYMBOLIC)
  endforeach()
  # Links of headers the target no longer has go, so that they cannot be included.
  file(GLOB_RECURSE present LIST_DIRECTORIES false RELATIVE "${dir}" "${dir}/*")
  foreach(relative IN LISTS present)
    if(NOT relative IN_LIST wanted)
      file(REMOVE "${dir}/${relative}")
    endif()
  endforeach()
endfunction()

# sorvane_library(NAME [DEPS dep...] [PRIVATE_DEPS dep...] [DEFINES def...]): a static library
# of the folder's sources (*.cpp, *.h, *.qrc; a main.cpp is a program's and left out), its
# headers exposed as above. DEPS are linked publicly: their headers are visible to the folder
# and to its users. PRIVATE_DEPS serve only the folder's own .cpp files (a back end's system
# library, Qt behind a header without Qt), so its users cannot include them. A folder
# without .cpp files yet becomes an interface library.
function(sorvane_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;DEFINES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
    "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    target_compile_definitions(${name} PUBLIC ${ARG_DEFINES})
  else()
    add_library(${name} INTERFACE ${sources})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    target_compile_definitions(${name} INTERFACE ${ARG_DEFINES})
  endif()
  sorvane_headers(${name})
endfunction()

# sorvane_program(NAME [DEPS dep...]): an executable of the folder's .cpp files (main.cpp
# among them) and headers, linking DEPS.
function(sorvane_program name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  sorvane_headers(${name})
endfunction()

set(SORVANE_LSAN_SUPPRESSIONS "${CMAKE_SOURCE_DIR}/tests/lsan.supp")
# Shared test data beside the repository; a worktree elsewhere names it at configure time.
set(SORVANE_SHARED_DIR "${CMAKE_SOURCE_DIR}/../shared" CACHE PATH "Folder of the shared test data")
# intercept_tls_get_addr=0: up to GCC 13 the sanitizer runtime can take a dynamic TLS block of
# a loaded library (Qt's plug-ins) for an old glibc's header and read a wrong range from it, and
# LeakSanitizer's tracer then dies at exit ("Tracer caught signal 11") after a passing test.
set(SORVANE_TEST_ENV
  "QT_QPA_PLATFORM=offscreen"
  "SORVANE_SHARED_DIR=${SORVANE_SHARED_DIR}"
  "SORVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "SORVANE_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"
  "LSAN_OPTIONS=suppressions=${SORVANE_LSAN_SUPPRESSIONS}:print_suppressions=0"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")

# sorvane_test(NAME [QT] DEPS dep...): one GoogleTest program of the folder's .cpp files,
# registered test by test with CTest. QT gives it a QApplication on the offscreen platform.
# It sees its own folder's headers and those of DEPS (test_support for tests/support).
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
  sorvane_headers(${name})
  # gtest_discover_tests hands only the first item of a list-valued ENVIRONMENT property to
  # CTest; running each test (and the discovery) through "cmake -E env" sets all of them.
  # SORVANE_TEST_LAUNCHER (the Windows build's Wine runner) comes after the environment.
  set(launcher "${CMAKE_COMMAND}" -E env ${SORVANE_TEST_ENV} ${SORVANE_TEST_LAUNCHER})
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST PROPERTIES ${SORVANE_TEST_PROPERTIES})
endfunction()

include(GoogleTest)
