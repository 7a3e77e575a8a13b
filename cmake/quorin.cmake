# Helpers that keep the top-level CMakeLists short: every folder of src/ is one library made
# of all the sources it holds, so adding a file needs no edit here.

function(quorin_sources out dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

function(quorin_library name dir)
  quorin_sources(srcs ${dir})
  list(FILTER srcs EXCLUDE REGEX ".*/main\\.cpp$")
  if(NOT srcs)
    # A folder whose code comes with a later feature: an empty library keeps the links valid.
    file(WRITE ${CMAKE_BINARY_DIR}/empty_${name}.cpp "")
    set(srcs ${CMAKE_BINARY_DIR}/empty_${name}.cpp)
    set_source_files_properties(${srcs} PROPERTIES SKIP_AUTOGEN ON)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARGN})
  quorin_use_unity(${name})
endfunction()

function(quorin_executable name dir)
  quorin_sources(srcs ${dir})
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARGN})
  quorin_use_pch(${name} core)
  quorin_use_unity(${name})
endfunction()

# The app is a library (so tests can drive its windows) plus a main.cpp.
function(quorin_app name dir)
  quorin_sources(srcs ${dir})
  set(main_src ${srcs})
  list(FILTER main_src INCLUDE REGEX ".*/main\\.cpp$")
  list(FILTER srcs EXCLUDE REGEX ".*/main\\.cpp$")
  if(NOT srcs)
    file(WRITE ${CMAKE_BINARY_DIR}/empty_app.cpp "")
    set(srcs ${CMAKE_BINARY_DIR}/empty_app.cpp)
    set_source_files_properties(${srcs} PROPERTIES SKIP_AUTOGEN ON)
  endif()
  add_library(quorin_app_lib STATIC ${srcs})
  target_include_directories(quorin_app_lib PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(quorin_app_lib PUBLIC ${ARGN})
  quorin_use_pch(quorin_app_lib widgets)
  quorin_use_unity(quorin_app_lib)
  if(main_src)
    add_executable(${name} ${main_src})
    target_link_libraries(${name} PRIVATE quorin_app_lib)
  endif()
endfunction()

# One test program per folder of tests/, labelled for ctest -L.
function(quorin_test_dir label dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "_" exe ${dir})
  # A folder may bring its own test_main.cpp (to run under the program's own application object).
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${dir}/test_main.cpp)
    list(APPEND srcs ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
  endif()
  add_executable(${exe} ${srcs})
  target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${exe} PRIVATE ${ARGN} Qt6::Widgets Qt6::Test GTest::gtest GTest::gmock)
  # Test databases on the server run are made and dropped through libpq (support/server_database.h).
  target_link_libraries(${exe} PRIVATE PkgConfig::LIBPQ)
  target_compile_definitions(${exe} PRIVATE QUORIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                            QUORIN_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  quorin_test_program(${exe})
  quorin_use_unity(${exe} TESTS)
  quorin_add_test_suites(${exe} LABELS ${label} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# The benchmarks are run by hand (`make bench`), so `all` does not build them: the `bench`
# target does.
function(quorin_benchmarks dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  add_custom_target(bench)
  foreach(src ${srcs})
    get_filename_component(base ${src} NAME_WE)
    add_executable(bench_${base} EXCLUDE_FROM_ALL ${src})
    target_include_directories(bench_${base} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/bench)
    target_link_libraries(bench_${base} PRIVATE ${ARGN} benchmark::benchmark PkgConfig::LIBPQ)
    quorin_use_pch(bench_${base} widgets)
    add_dependencies(bench bench_${base})
  endforeach()
endfunction()

# Compiles text files (or every file of a folder) into a library: assetText("schema.sql")
# returns a file's content, assetNames("demo/") the names under a folder.
function(quorin_embed_files name)
  set(files)
  foreach(p ${ARGN})
    if(IS_DIRECTORY ${p})
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${p}/*.sql)
      list(APPEND files ${found})
    elseif(EXISTS ${p})
      list(APPEND files ${p})
    endif()
  endforeach()
  set(out ${CMAKE_BINARY_DIR}/generated/${name}.cpp)
  # A list on a command line would split at ";": pass it joined with "|".
  string(REPLACE ";" "|" files_arg "${files}")
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DROOT=${CMAKE_SOURCE_DIR}/db "-DFILES=${files_arg}"
            -P ${CMAKE_SOURCE_DIR}/cmake/embed.cmake
    DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/embed.cmake
    COMMENT "Embedding ${name}"
    VERBATIM)  # the file list holds ";": quoted for the shell, not split into commands
  add_library(${name} STATIC ${out})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Core)
endfunction()
