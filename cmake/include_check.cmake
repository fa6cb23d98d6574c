# Fails when a source includes what its folder must not:
# - an SDL header outside platform/sdl, platform/audio/sdl, bench and
#   tests/sdl (the backend against SDL's virtual devices);
# - a header of a folder that is not below its own in the order of use
#   (cmake/order_of_use.cmake). An include is judged by the file it names:
#   a quoted one is taken from the including file's folder when it starts
#   with ./ or ../ or is found there, else from the top of the tree (ROOT);
# - a C/C++ file in, or an include of a file in, a folder (top level, or
#   under tools/) that the order of use does not list: such a folder would
#   be held to nothing, and a folder of headers needs no CMakeLists.txt to
#   be included from anywhere.
# Build trees (a folder holding CMakeCache.txt, at any depth), hidden
# folders and the checks' own planted faults are left out.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/order_of_use.cmake)
set(planted "^tests/(include_check|unity)/planted/")
# Folder by folder, so that a build tree is left out at any depth (out/debug
# as much as build); a linked folder (the build trees hold some) is not
# followed.
file(GLOB pending LIST_DIRECTORIES true RELATIVE ${ROOT} ${ROOT}/*)
set(sources "")
while(pending)
  list(POP_FRONT pending folder)
  if(NOT IS_DIRECTORY ${ROOT}/${folder} OR IS_SYMLINK ${ROOT}/${folder} OR folder MATCHES "(^|/)\\."
     OR EXISTS ${ROOT}/${folder}/CMakeCache.txt)
    continue()
  endif()
  file(GLOB inner LIST_DIRECTORIES true RELATIVE ${ROOT} ${ROOT}/${folder}/*)
  set(files ${inner})
  list(FILTER files INCLUDE REGEX "\\.(h|hpp|c|cc|cpp)$")
  list(FILTER inner EXCLUDE REGEX "\\.(h|hpp|c|cc|cpp)$")
  list(APPEND sources ${files})
  list(APPEND pending ${inner})
endwhile()
list(SORT sources)

# unlisted(PATH OUT): the folder (top level, or under tools/) of PATH when
# the order of use lists none of PATH's folders, else "".
function(unlisted path out)
  skybrawl_folder_of(${path} listed)
  set(${out} "" PARENT_SCOPE)
  if(NOT listed AND path MATCHES "^(tools/[^/]+|[^/]+)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  endif()
endfunction()
set(list_it "is not in the order of use: list it in cmake/order_of_use.cmake")

set(offenders "")
foreach(f ${sources})
  if(f MATCHES "${planted}")
    continue()
  endif()
  unlisted(${f} folder)
  if(folder)
    list(APPEND offenders "${f}: folder ${folder} ${list_it}")
    continue()
  endif()
  file(STRINGS ${ROOT}/${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  if(NOT includes)
    continue()
  endif()
  skybrawl_folder_of(${f} own)
  skybrawl_may_include(${own} allowed)
  get_filename_component(dir ${f} DIRECTORY)
  foreach(hit ${includes})
    string(STRIP "${hit}" hit)
    string(REGEX REPLACE "^#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" name "${hit}")
    if(name MATCHES "^(SDL2/)?SDL[^/]*\\.h$")
      if(NOT f MATCHES "^(platform/sdl|platform/audio/sdl|tests/sdl|bench)/")
        list(APPEND offenders "${f}: ${hit} (SDL stays in platform/sdl)")
      endif()
      continue()
    endif()
    if(hit MATCHES "\"" AND (name MATCHES "^\\.\\.?/" OR EXISTS ${ROOT}/${dir}/${name}))
      set(name ${dir}/${name})
    endif()
    cmake_path(NORMAL_PATH name)
    skybrawl_folder_of(${name} theirs)
    if(theirs AND NOT theirs IN_LIST allowed)
      list(APPEND offenders "${f}: ${hit} (${own} may not include ${theirs})")
    elseif(NOT theirs AND EXISTS ${ROOT}/${name})  # else a system header, or one the build cannot find
      unlisted(${name} folder)
      if(folder)
        list(APPEND offenders "${f}: ${hit} (folder ${folder} ${list_it})")
      endif()
    endif()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "Includes that reach where their folder must not, and folders the order of use does not list:\n  ${text}")
endif()
