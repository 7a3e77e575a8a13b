# Fuzz targets (tests/fuzz/fuzz_*.cpp, each defining LLVMFuzzerTestOneInput).
#
# With QUORIN_FUZZ=ON and clang, every library is instrumented for libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer and each target becomes a fuzzer (`make fuzz` does this in a
# build folder of its own). In an ordinary build each target is linked with a small driver
# instead and replays its saved inputs (tests/fuzz/corpus/<target> and the inputs that once
# crashed it, tests/fuzz/regressions/<target>) as a test labelled `fuzz`.
option(QUORIN_FUZZ "Build the fuzz targets as libFuzzer fuzzers (clang only)" OFF)

if(QUORIN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QUORIN_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

function(quorin_fuzz_dir dir)
  file(GLOB targets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/fuzz_*.cpp)
  foreach(src ${targets})
    get_filename_component(base ${src} NAME_WE)
    string(REGEX REPLACE "^fuzz_" "" name ${base})
    if(QUORIN_FUZZ)
      add_executable(${base} ${src})
      target_link_options(${base} PRIVATE -fsanitize=fuzzer)
    else()
      add_executable(${base}_replay ${src} ${CMAKE_SOURCE_DIR}/${dir}/replay_main.cpp)
      add_test(NAME fuzz_replay_${name}
               COMMAND ${base}_replay ${CMAKE_SOURCE_DIR}/${dir}/corpus/${name}
                       ${CMAKE_SOURCE_DIR}/${dir}/regressions/${name})
      set_tests_properties(fuzz_replay_${name} PROPERTIES LABELS fuzz TIMEOUT 300)
      set(base ${base}_replay)
    endif()
    target_include_directories(${base} PRIVATE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${base} PRIVATE ${ARGN})
    quorin_use_pch(${base} core)
  endforeach()
endfunction()
