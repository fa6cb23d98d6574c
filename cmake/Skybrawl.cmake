include(${CMAKE_CURRENT_LIST_DIR}/order_of_use.cmake)

# Every game library is linked whole wherever it is linked, so that routines
# that register themselves by name are never dropped. External libraries
# (SDL2, libpng...) are linked normally.
function(_skybrawl_link target scope)
  foreach(lib ${ARGN})
    set(whole OFF)
    if(TARGET ${lib})
      get_target_property(type ${lib} TYPE)
      if(type STREQUAL "STATIC_LIBRARY" AND lib MATCHES "^sb_")
        set(whole ON)
      endif()
    endif()
    if(whole)
      target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    else()
      target_link_libraries(${target} ${scope} ${lib})
    endif()
  endforeach()
endfunction()

# skybrawl_library(NAME DEPS...): a static library of every .cpp in the
# current folder (not its subfolders). A folder of headers only gives an
# interface library.
function(skybrawl_library name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  _skybrawl_add_library(${name} "${srcs}" ${ARGN})
endfunction()

# skybrawl_library_tree(NAME DEPS...): the same over the folder and all its
# subfolders (game/ and frontend/ are one library each, in subfolders for
# reading).
function(skybrawl_library_tree name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  _skybrawl_add_library(${name} "${srcs}" ${ARGN})
endfunction()

# skybrawl_unity(TARGET FILES [HEADERS SHARED]): compile TARGET's sources
# FILES to a unit (0: all in one) while CMAKE_UNITY_BUILD is on. Most of a
# file's compile time is parsing the standard and project headers; a unit
# parses them once for all its files. The files of a unit share one anonymous namespace and
# see each other's macros and using-directives: the unity_check test holds
# every file that joins a unit to distinct file-local names, no
# using-directive at namespace scope and no macro left defined.
# With HEADERS, every unit starts from SHARED's precompiled header
# (skybrawl_shared_headers).
function(skybrawl_unity target files)
  set_property(GLOBAL APPEND PROPERTY SKYBRAWL_UNITY_TARGETS ${target})
  if(NOT SKYBRAWL_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${files})
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "HEADERS" "")
  if(arg_HEADERS)
    target_precompile_headers(${target} REUSE_FROM ${arg_HEADERS})
  endif()
  # Inside a unit every file is an included one, so GCC takes a file's own
  # types that use its anonymous-namespace types for a header's and warns.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# The standard library's headers the game's code includes most.
set(SKYBRAWL_STANDARD_HEADERS
  <algorithm> <array> <atomic> <bit> <chrono> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <filesystem> <functional> <map> <memory> <mutex> <optional> <set> <span> <string> <string_view>
  <thread> <unordered_map> <vector>)

# skybrawl_shared_headers(NAME HEADER...): the standard library's headers
# (and the test framework's), which weigh most in every unit, parsed once a
# build into the precompiled header of NAME for the units of one kind of
# target. GCC takes a precompiled header only with the definitions it was
# made with, and fails on other optimisation options: NAME is made with the
# options of its kind, in its folder, and a target of options or
# definitions of its own (SDL's _REENTRANT) takes none. With units off no
# header is shared: each file alone parses its own includes, so a missing
# one fails there.
function(skybrawl_shared_headers name)
  if(NOT SKYBRAWL_UNITY)
    return()
  endif()
  set(unit ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${unit} CONTENT "// The unit of the precompiled header ${name}.\n")
  add_library(${name} OBJECT ${unit})
  target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()

# skybrawl_unity_manifest(FILE): writes "target<TAB>source" for every source
# that joins a unit of a skybrawl_unity target (also when units are off), and
# "target<TAB>folder/" for every folder whose headers may reach its units
# (its sources' folders and those they may include), for the unity_check
# test. Called once every target is defined.
function(skybrawl_unity_manifest file)
  get_property(targets GLOBAL PROPERTY SKYBRAWL_UNITY_TARGETS)
  set(rows "")
  foreach(target ${targets})
    get_target_property(srcs ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    set(reach "")
    foreach(src ${srcs})
      if(NOT src MATCHES "\\.(cpp|cc|c)$")
        continue()
      endif()
      get_source_file_property(skip ${src} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
      if(skip)
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir} NORMALIZE)
      string(APPEND rows "${target}\t${src}\n")
      cmake_path(RELATIVE_PATH src BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE rel)
      skybrawl_folder_of(${rel} folder)
      if(folder)
        skybrawl_may_include(${folder} allowed)
        list(APPEND reach ${allowed})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES reach)
    foreach(folder ${reach})
      string(APPEND rows "${target}\t${CMAKE_SOURCE_DIR}/${folder}/\n")
    endforeach()
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "${rows}" @ONLY)
endfunction()

function(_skybrawl_add_library name srcs)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    skybrawl_unity(${name} 8 HEADERS skybrawl_library_headers)
    _skybrawl_link(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    _skybrawl_link(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# skybrawl_whole(TARGET LIB...): link game libraries into TARGET.
function(skybrawl_whole target)
  _skybrawl_link(${target} PRIVATE ${ARGN})
endfunction()

# Test code is compiled at -O1, which halves its time, and at -O0 under the
# sanitizers, whose checks on the framework's expanded macros take twice as
# long to optimise as to compile. The game's libraries the tests drive keep
# the preset's optimisation.
function(_skybrawl_test_code target)
  target_link_libraries(${target} PRIVATE GTest::gtest)
  if(SKYBRAWL_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  else()
    target_compile_options(${target} PRIVATE -O1)
  endif()
  # With its headers precompiled, GCC 12 takes std::string's own copies,
  # inlined into a test, for writes out of bounds.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
  endif()
endfunction()

# skybrawl_test_headers(): the shared header of the test programs, made in
# the tests' folder with the test code's options.
function(skybrawl_test_headers)
  skybrawl_shared_headers(skybrawl_test_headers
    <gtest/gtest.h> ${SKYBRAWL_STANDARD_HEADERS} <cmath> <fstream> <iterator> <random> <sstream>)
  if(TARGET skybrawl_test_headers)
    _skybrawl_test_code(skybrawl_test_headers)
  endif()
endfunction()

# skybrawl_test_program(TARGET): a test program, compiled as one unit.
function(skybrawl_test_program target)
  _skybrawl_test_code(${target})
  target_link_libraries(${target} PRIVATE GTest::gtest_main)
  skybrawl_unity(${target} 0 HEADERS skybrawl_test_headers)
endfunction()

# skybrawl_add_tests(TARGET [SHARDS N] [LABELS L...] [TIMEOUT S]): the
# program's tests as N ctest tests, each one process running every Nth test
# (gtest's sharding). Starting a program costs more than most of its tests,
# so it starts a few times, not once a test; a heavy program gets more
# shards to spread over the cores.
function(skybrawl_add_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SHARDS;TIMEOUT" "LABELS")
  if(NOT arg_SHARDS)
    set(arg_SHARDS 1)
  endif()
  math(EXPR last "${arg_SHARDS} - 1")
  foreach(i RANGE ${last})
    math(EXPR n "${i} + 1")
    set(test ${target}_${n}_of_${arg_SHARDS})
    add_test(NAME ${test} COMMAND ${target} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    # The heavier programs first, so the run does not end on one of them.
    set_tests_properties(${test} PROPERTIES COST ${arg_SHARDS}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${arg_SHARDS};GTEST_SHARD_INDEX=${i}")
    if(arg_LABELS)
      set_tests_properties(${test} PROPERTIES LABELS "${arg_LABELS}")
    endif()
    if(arg_TIMEOUT)
      set_tests_properties(${test} PROPERTIES TIMEOUT ${arg_TIMEOUT})
    endif()
  endforeach()
endfunction()

# skybrawl_tests(NAME [SHARDS N] LIBS...): one gtest program of every .cpp in
# the current test folder.
function(skybrawl_tests name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SHARDS" "")
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  skybrawl_test_program(${name})
  skybrawl_whole(${name} ${arg_UNPARSED_ARGUMENTS})
  skybrawl_add_tests(${name} SHARDS ${arg_SHARDS})
endfunction()
