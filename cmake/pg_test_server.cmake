# The throw-away PostgreSQL server of the server test runs (scripts/pg_test_server.sh).
# Two ctest fixtures start it before the first test that needs it and stop it after the last,
# also when tests fail. A missing server package or a server that will not start makes the
# start test fail with the reason, and every test that needs the server then does not run:
# the run fails, it never skips silently.
#
# For tests that need the server:
#   QUORIN_PG_TEST_FIXTURE  the fixture to require (FIXTURES_REQUIRED)
#   QUORIN_PG_TEST_URI      the URI of its maintenance database, to put in the test's
#                           environment as QUORIN_PG_TEST_URI
#   quorin_pg_test_dir(label dir libs...)  one test program per folder, like quorin_test_dir,
#                           its tests labelled `postgres` and the label given, on the server.
set(QUORIN_PG_TEST_FIXTURE pg_server)
execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/pg_test_server.sh uri ${CMAKE_BINARY_DIR}
                OUTPUT_VARIABLE QUORIN_PG_TEST_URI OUTPUT_STRIP_TRAILING_WHITESPACE)

add_test(NAME pg_test_server_start
         COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/pg_test_server.sh start ${CMAKE_BINARY_DIR})
set_tests_properties(pg_test_server_start PROPERTIES
  FIXTURES_SETUP ${QUORIN_PG_TEST_FIXTURE} LABELS postgres TIMEOUT 120 RUN_SERIAL ON)
add_test(NAME pg_test_server_stop
         COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/pg_test_server.sh stop ${CMAKE_BINARY_DIR})
set_tests_properties(pg_test_server_stop PROPERTIES
  FIXTURES_CLEANUP ${QUORIN_PG_TEST_FIXTURE} LABELS postgres TIMEOUT 120)

function(quorin_pg_test_dir label dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "_" exe ${dir})
  list(APPEND srcs ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
  add_executable(${exe} ${srcs})
  target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${exe} PRIVATE ${ARGN} Qt6::Widgets Qt6::Test GTest::gtest GTest::gmock)
  target_compile_definitions(${exe} PRIVATE QUORIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                            QUORIN_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  quorin_test_program(${exe})
  quorin_use_unity(${exe} TESTS)
  quorin_add_test_suites(${exe} LABELS ${label} postgres
    ENVIRONMENT "QUORIN_PG_TEST_URI=${QUORIN_PG_TEST_URI}" FIXTURES ${QUORIN_PG_TEST_FIXTURE})
endfunction()
