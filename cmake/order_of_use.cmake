# The order of use of the libraries (DESIGN.md, section 1): each folder with
# the folders it may include besides itself, all of them below it. A file
# belongs to the nearest folder named here (platform/sdl to platform,
# shell/entry, the game's main(), to shell); tests, bench and fuzz may
# include anything ("*"). The include check holds every include to it and
# fails on a C/C++ file in, or an include of, a folder (top level, or under
# tools/) that is not named here, and the unity check takes from it the
# headers that may reach a unit.
set(SKYBRAWL_ORDER_OF_USE
  "codec:"
  "platform:"
  "runtime: codec platform"
  "content: runtime codec platform"
  "shell: content runtime codec platform"
  "text: shell content runtime codec platform"
  "game: text shell content runtime codec platform"
  "frontend: game text shell content runtime codec platform"
  "launcher: content platform"
  "tools/png:"
  "tools/contentgen: content runtime codec tools/png"
  "tests: *"
  "bench: *"
  "fuzz: *")

set(SKYBRAWL_FOLDERS "")
foreach(entry ${SKYBRAWL_ORDER_OF_USE})
  string(REGEX MATCH "^[^:]+" folder "${entry}")
  list(APPEND SKYBRAWL_FOLDERS ${folder})
endforeach()

# skybrawl_folder_of(PATH OUT): the folder of the order that PATH (relative
# to the top of the tree) belongs to, or "" for none.
function(skybrawl_folder_of path out)
  set(found "")
  foreach(folder ${SKYBRAWL_FOLDERS})
    string(LENGTH "${folder}" n)
    string(LENGTH "${found}" m)
    if(path MATCHES "^${folder}/" AND n GREATER m)
      set(found ${folder})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# skybrawl_may_include(FOLDER OUT): FOLDER and the folders it may include.
function(skybrawl_may_include folder out)
  set(allowed ${folder})
  foreach(entry ${SKYBRAWL_ORDER_OF_USE})
    if(entry MATCHES "^${folder}:(.*)$")
      string(STRIP "${CMAKE_MATCH_1}" below)
      if(below STREQUAL "*")
        set(allowed ${SKYBRAWL_FOLDERS})
      else()
        separate_arguments(below UNIX_COMMAND "${below}")
        list(APPEND allowed ${below})
      endif()
    endif()
  endforeach()
  set(${out} "${allowed}" PARENT_SCOPE)
endfunction()
