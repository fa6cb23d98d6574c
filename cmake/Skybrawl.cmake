# skybrawl_library(NAME DEPS...): an OBJECT-free static library of every .cpp
# in the current folder (not its subfolders), linked whole by its users so that
# routines that register themselves by name are never dropped.
function(skybrawl_library name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# skybrawl_whole(TARGET LIB...): link LIBs into TARGET whole.
function(skybrawl_whole target)
  foreach(lib ${ARGN})
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endforeach()
endfunction()

# skybrawl_tests(NAME LIBS...): one gtest program of every .cpp in the current
# test folder.
function(skybrawl_tests name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  skybrawl_whole(${name} ${ARGN})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
