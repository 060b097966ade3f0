# The loopback-servers fixture: tests of both builds that talk to real servers (a trusted and
# an untrusted HTTPS server, a plain HTTP one and velmora-service) find their addresses in
# the file SORVANE_LOOPBACK_SERVERS names. loopback-servers is a Linux program of
# tests/support; the win32 build runs the one of the Linux build (preset dev, built first).
set(SORVANE_LOOPBACK_SERVERS_FILE "${CMAKE_BINARY_DIR}/loopback-servers.env")
list(APPEND SORVANE_TEST_ENV "SORVANE_LOOPBACK_SERVERS=${SORVANE_LOOPBACK_SERVERS_FILE}")
if(WIN32)
  set(SORVANE_NATIVE_BIN_DIR "${CMAKE_SOURCE_DIR}/build/dev/bin" CACHE PATH
    "bin folder of the Linux build whose test servers the Windows tests use")
endif()

# sorvane_loopback_servers_fixture(): the CTest tests that start and stop the servers
# (fixture loopback_servers). A test folder uses it with
#   set(SORVANE_TEST_PROPERTIES FIXTURES_REQUIRED loopback_servers)
# before its sorvane_test.
function(sorvane_loopback_servers_fixture)
  if(WIN32)
    set(program "${SORVANE_NATIVE_BIN_DIR}/loopback-servers")
  else()
    set(program "$<TARGET_FILE:loopback-servers>")
  endif()
  set(pidfile "${CMAKE_BINARY_DIR}/loopback-servers.pid")
  add_test(NAME loopback_servers_start COMMAND "${CMAKE_SOURCE_DIR}/cmake/background" start
    "${pidfile}" "${SORVANE_LOOPBACK_SERVERS_FILE}" 60 "${program}" "${SORVANE_LOOPBACK_SERVERS_FILE}")
  add_test(NAME loopback_servers_stop COMMAND "${CMAKE_SOURCE_DIR}/cmake/background" stop "${pidfile}")
  set_tests_properties(loopback_servers_start PROPERTIES FIXTURES_SETUP loopback_servers)
  set_tests_properties(loopback_servers_stop PROPERTIES FIXTURES_CLEANUP loopback_servers)
  if(WIN32)
    # The Wine session outlives the servers: their stop is the last user of the session.
    set_tests_properties(loopback_servers_start loopback_servers_stop PROPERTIES FIXTURES_REQUIRED wine_session)
  endif()
endfunction()
