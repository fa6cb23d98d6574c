# Fails when a source includes what its folder must not:
# - an SDL header outside platform/sdl, platform/audio/sdl, bench and
#   tests/sdl (the backend against SDL's virtual devices);
# - a header of a folder above it: the game, the text printer and the
#   folders below them include nothing from frontend/ (or launcher/), the
#   text printer and the folders below the game nothing from game/.
cmake_policy(SET CMP0009 NEW)   # the build folders hold symlinks; never follow them
file(GLOB_RECURSE sources RELATIVE ${ROOT}
     ${ROOT}/*.h ${ROOT}/*.hpp ${ROOT}/*.c ${ROOT}/*.cc ${ROOT}/*.cpp)
set(below_frontend "^(game|text|shell|runtime|content|platform|codec)/")
set(below_game "^(text|shell|runtime|content|platform|codec)/")
set(offenders "")
foreach(f ${sources})
  if(f MATCHES "^(build[^/]*|\\.git)/")
    continue()
  endif()
  set(wrong "")
  if(NOT f MATCHES "^(platform/sdl|platform/audio/sdl|tests/sdl|bench)/")
    list(APPEND wrong "(SDL2/)?SDL[^/]*\\.h")
  endif()
  if(f MATCHES "${below_frontend}")
    list(APPEND wrong "(frontend|launcher)/[^\"]*")
  endif()
  if(f MATCHES "${below_game}")
    list(APPEND wrong "game/[^\"]*")
  endif()
  if(NOT wrong)
    continue()
  endif()
  list(JOIN wrong "|" wrong)
  file(STRINGS ${ROOT}/${f} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${wrong})[>\"]")
  foreach(hit ${hits})
    string(STRIP "${hit}" hit)
    list(APPEND offenders "${f}: ${hit}")
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "Includes that reach where their folder must not:\n  ${text}")
endif()
