# Script mode, run after a test program links (see gtest_suites.cmake): asks the program for
# its test suites and writes the ctest file that registers one test per suite.
# -DPROGRAM -DOUT -DPREFIX -DLABELS (joined by "|") -DENVIRONMENT -DFIXTURES -DWORKDIR
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${PROGRAM} --gtest_list_tests
                WORKING_DIRECTORY ${WORKDIR}
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

# Suite lines start at the first column ("Suite." or "Prefix/Suite.  # TypeParam = ..."); the
# test lines under them are indented. Parameter texts may hold ";", which CMake lists split on.
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
string(REPLACE "|" ";" labels "${LABELS}")
set(script "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([A-Za-z0-9_/]+)\\.")
    continue()
  endif()
  set(suite ${CMAKE_MATCH_1})
  if(suite MATCHES "^DISABLED_")
    continue()
  endif()
  set(name "${PREFIX}${suite}")
  string(APPEND script
    "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] LABELS [==[${labels}]==]")
  if(ENVIRONMENT)
    string(APPEND script " ENVIRONMENT [==[${ENVIRONMENT}]==]")
  endif()
  if(FIXTURES)
    string(APPEND script " FIXTURES_REQUIRED [==[${FIXTURES}]==]")
  endif()
  string(APPEND script ")\n")
endforeach()
file(WRITE ${OUT} "${script}")
