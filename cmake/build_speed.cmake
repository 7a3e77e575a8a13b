# What keeps a fresh build short on two cores (see "Building fast" in docs/DESIGN.md):
# - mold links: each of the twenty-odd test programs links the whole program, and GNU ld spent
#   most of an incremental rebuild doing that;
# - precompiled headers: the Qt, standard-library and GoogleTest headers are parsed once per
#   build instead of once per file. Three small anchor targets own them (Qt Core; Qt widgets;
#   widgets with GoogleTest and QTest) and every other target reuses the one that fits what it
#   links, so each set is compiled once;
# - line tables only for the test programs.
option(QUORIN_PCH "Use precompiled headers" ON)
set(QUORIN_TEST_QT_MODULES Qt6::Widgets Qt6::PrintSupport Qt6::Qml Qt6::Test)
if(QUORIN_FUZZ)
  # The sanitizer build is made rarely and by clang, whose precompiled headers must match
  # every flag: plain compiles keep it simple.
  set(QUORIN_PCH OFF)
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
# objects compile faster and link smaller. The programs users run keep full debug information.
set(QUORIN_TEST_DEBUG $<$<CONFIG:RelWithDebInfo,Debug>:-g1>)
if(QUORIN_PCH)
  target_compile_options(quorin_pch_tests PRIVATE ${QUORIN_TEST_DEBUG})
endif()

# A test program's compile settings: the test headers precompiled, line tables only.
function(quorin_test_program exe)
  target_link_libraries(${exe} PRIVATE ${QUORIN_TEST_QT_MODULES})
  target_compile_options(${exe} PRIVATE ${QUORIN_TEST_DEBUG})
  quorin_use_pch(${exe} tests)
endfunction()

# Lets `target` compile with the precompiled headers of `kind` (core, widgets or tests).
function(quorin_use_pch target kind)
  if(QUORIN_PCH)
    target_precompile_headers(${target} REUSE_FROM quorin_pch_${kind})
  endif()
endfunction()
