# Registers a GoogleTest program with ctest one test suite at a time (`make test`):
#   quorin_add_test_suites(exe [PREFIX p] LABELS l... [ENVIRONMENT e] [FIXTURES f])
# Each test process starts Qt and the program's libraries, which cost more than most of our
# tests themselves; a suite's tests share that start and still run apart from other suites,
# in parallel. `ctest -R Suite` picks a suite; the program's --gtest_filter picks one test.
# With -DQUORIN_TEST_SUITES=OFF every test is a ctest test of its own (gtest_discover_tests).
#
# The list is read from the program after each link, as gtest_discover_tests does, into a file
# that ctest includes; before the first link a placeholder test says the program is not built.
option(QUORIN_TEST_SUITES "Register tests with ctest one suite at a time" ON)

function(quorin_add_test_suites exe)
  cmake_parse_arguments(arg "" "PREFIX;ENVIRONMENT;FIXTURES" "LABELS" ${ARGN})
  string(MAKE_C_IDENTIFIER "${exe}${arg_PREFIX}" key)
  if(NOT QUORIN_TEST_SUITES)
    set(properties)
    if(arg_ENVIRONMENT)
      list(APPEND properties ENVIRONMENT "${arg_ENVIRONMENT}")
    endif()
    if(arg_FIXTURES)
      list(APPEND properties FIXTURES_REQUIRED ${arg_FIXTURES})
    endif()
    gtest_discover_tests(${exe} TEST_PREFIX "${arg_PREFIX}" TEST_LIST ${key}_TESTS
                         PROPERTIES ${properties} DISCOVERY_TIMEOUT 60)
    # A list cannot pass through the discovery's properties: the labels are set after it.
    set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/suites/${key}_labels.cmake)
    file(WRITE ${labels_file}
         "foreach(t IN LISTS ${key}_TESTS)\n"
         "  set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${arg_LABELS}\")\n"
         "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
    return()
  endif()
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/suites/${key}_tests.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/suites/${key}_include.cmake)
  string(REPLACE ";" "|" labels "${arg_LABELS}")
  add_custom_command(TARGET ${exe} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${exe}> -DOUT=${list_file}
            -DPREFIX=${arg_PREFIX} -DLABELS=${labels} -DENVIRONMENT=${arg_ENVIRONMENT}
            -DFIXTURES=${arg_FIXTURES} -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}
            -P ${CMAKE_SOURCE_DIR}/cmake/gtest_suites_list.cmake
    VERBATIM)
  file(WRITE ${include_file}
    "if(EXISTS [==[${list_file}]==])\n"
    "  include([==[${list_file}]==])\n"
    "else()\n"
    "  add_test([==[${arg_PREFIX}${exe}_NOT_BUILT]==] [==[${exe}_NOT_BUILT]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
