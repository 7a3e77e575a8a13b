# The server runs of the database-side test programs: the same program registered a second time,
# with the label `postgres`, the throw-away test server (cmake/pg_test_server.cmake) as a fixture
# and QUORIN_TEST_BACKEND set to the server's URI (one variable: a list would be split by the
# discovery script).

if(NOT TARGET PkgConfig::LIBPQ)
  pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
endif()

function(quorin_server_test_dir dir)
  string(REPLACE "/" "_" exe ${dir})
  # One property value per entry: a list would be split by the discovery script.
  quorin_add_test_suites(${exe} PREFIX "pg:" LABELS postgres
    ENVIRONMENT "QUORIN_TEST_BACKEND=${QUORIN_PG_TEST_URI}" FIXTURES ${QUORIN_PG_TEST_FIXTURE})
endfunction()

# A folder of tests that prove only the server (many users at once, moving a file to the
# server): one program, registered only for the server run.
function(quorin_server_only_test_dir dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "_" exe ${dir})
  add_executable(${exe} ${srcs} ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
  target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${exe} PRIVATE ${ARGN} Qt6::Widgets Qt6::Test GTest::gtest GTest::gmock PkgConfig::LIBPQ)
  quorin_test_program(${exe})
  quorin_use_unity(${exe} TESTS)
  target_compile_definitions(${exe} PRIVATE QUORIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                            QUORIN_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  quorin_add_test_suites(${exe} PREFIX "pg:" LABELS postgres
    ENVIRONMENT "QUORIN_TEST_BACKEND=${QUORIN_PG_TEST_URI}" FIXTURES ${QUORIN_PG_TEST_FIXTURE})
endfunction()
