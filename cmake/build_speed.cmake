# What keeps a fresh build short on two cores (see "Building fast" in docs/DESIGN.md):
# - mold links: each of the twenty-odd test programs links the whole program, and GNU ld spent
#   most of an incremental rebuild doing that;
# - precompiled headers: the Qt, standard-library and GoogleTest headers are parsed once per
#   build instead of once per file. Three small anchor targets own them (Qt Core; Qt widgets;
#   widgets with GoogleTest and QTest) and every other target reuses the one that fits what it
#   links, so each set is compiled once;
# - line tables only for the test programs;
# - unity batches: the sources of a target are compiled a few at a time as one file, so the
#   headers they share are read once per batch. Small batches keep the rebuild after touching
#   one file short.
option(QUORIN_PCH "Use precompiled headers" ON)
option(QUORIN_UNITY "Compile each target's sources in small batches" ON)
# The libraries change less often than the tests and are built by everyone: larger batches
# there (a fresh build reads their headers half as often, 15% less compile time than batches
# of 8), small ones for the test programs, where touching one test file rebuilds its batch.
set(QUORIN_UNITY_BATCH 16 CACHE STRING "Sources per unity batch of the libraries and programs")
set(QUORIN_UNITY_TEST_BATCH 8 CACHE STRING "Sources per unity batch of the test programs")
set(QUORIN_TEST_QT_MODULES Qt6::Widgets Qt6::PrintSupport Qt6::Qml Qt6::Test)
if(QUORIN_FUZZ)
  # The sanitizer build is made rarely and by clang, whose precompiled headers must match
  # every flag: plain compiles keep it simple.
  set(QUORIN_PCH OFF)
  set(QUORIN_UNITY OFF)
endif()

find_program(QUORIN_MOLD mold)
if(QUORIN_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

function(quorin_pch_anchor kind header)
  set(anchor ${CMAKE_BINARY_DIR}/pch/anchor_${kind}.cpp)
  if(NOT EXISTS ${anchor})
    file(WRITE ${anchor} "")
  endif()
  add_library(quorin_pch_${kind} STATIC ${anchor})
  set_target_properties(quorin_pch_${kind} PROPERTIES AUTOMOC OFF)
  target_link_libraries(quorin_pch_${kind} PRIVATE ${ARGN})
  target_precompile_headers(quorin_pch_${kind} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/${header})
endfunction()

if(QUORIN_PCH)
  quorin_pch_anchor(core core.h Qt6::Core)
  quorin_pch_anchor(widgets widgets.h Qt6::Widgets)
  # QTest's header changes with the Qt modules a program links (QT_NETWORK_LIB comes with
  # Qml), so the test set is made with the modules of the test programs that link the most,
  # and every test program links them.
  quorin_pch_anchor(tests tests.h ${QUORIN_TEST_QT_MODULES} GTest::gtest GTest::gmock)
endif()

# Test programs carry line tables only (-g1): a backtrace still names file and line, and their
# objects compile faster and link smaller. Their own code is optimised lightly (-O1): the work
# they check runs in the libraries, built as users get them, while the expectation macros cost
# a third less to compile than at -O2 (and -O1 still finds the warnings that need data-flow
# analysis). The programs users run keep full debug information and -O2.
set(QUORIN_TEST_FLAGS $<$<CONFIG:RelWithDebInfo,Debug>:-g1> $<$<CONFIG:RelWithDebInfo>:-O1>)
if(QUORIN_PCH)
  target_compile_options(quorin_pch_tests PRIVATE ${QUORIN_TEST_FLAGS})
endif()

# A test program's compile settings: the test headers precompiled, line tables only, -O1.
function(quorin_test_program exe)
  target_link_libraries(${exe} PRIVATE ${QUORIN_TEST_QT_MODULES})
  target_compile_options(${exe} PRIVATE ${QUORIN_TEST_FLAGS})
  quorin_use_pch(${exe} tests)
endfunction()

# Lets `target` compile with the precompiled headers of `kind` (core, widgets or tests).
function(quorin_use_pch target kind)
  if(QUORIN_PCH)
    target_precompile_headers(${target} REUSE_FROM quorin_pch_${kind})
  endif()
endfunction()

# Lets `target` compile its sources in unity batches. A batch holds files of one folder only
# (a template's folder, a test folder): files of different folders may each keep a helper of
# the same name in their unnamed namespace, as they were written apart.
# A test program passes TESTS to take the test programs' batch size.
function(quorin_use_unity target)
  if(NOT QUORIN_UNITY)
    return()
  endif()
  set(size ${QUORIN_UNITY_BATCH})
  if(ARGV1 STREQUAL "TESTS")
    set(size ${QUORIN_UNITY_TEST_BATCH})
  endif()
  get_target_property(sources ${target} SOURCES)
  foreach(src ${sources})
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(dir ${src} DIRECTORY)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
    string(MAKE_C_IDENTIFIER "${rel}" key)
    if(NOT DEFINED count_${key})
      set(count_${key} 0)
    endif()
    math(EXPR batch "${count_${key}} / ${size}")
    math(EXPR count_${key} "${count_${key}} + 1")
    set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${key}_${batch}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # In a batch every .cpp is an included file, so GCC would take a source's own class that
  # holds a type of its unnamed namespace for a header's.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
