# The server runs of the database-side test programs: the same program registered a second time,
# with QUORIN_TEST_BACKEND=postgresql, the label `postgres` and the test server as a fixture.
# The server's address reaches the tests as QUORIN_TEST_PG_URI.

if(NOT TARGET PkgConfig::LIBPQ)
  pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
endif()

# The ctest fixture that starts (and at the end stops) the throw-away server.
set(QUORIN_PG_FIXTURE quorin_pg_server CACHE STRING "ctest fixture providing the test server")

function(quorin_server_test_dir dir)
  string(REPLACE "/" "_" exe ${dir})
  # One property value per entry: a list would be split by the discovery script.
  gtest_discover_tests(${exe}
    TEST_PREFIX "pg:"
    PROPERTIES LABELS postgres
               ENVIRONMENT "QUORIN_TEST_BACKEND=postgresql"
               FIXTURES_REQUIRED ${QUORIN_PG_FIXTURE}
    DISCOVERY_TIMEOUT 60)
endfunction()
