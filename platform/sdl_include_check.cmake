# Fails when a source outside platform/sdl, platform/audio/sdl, bench and
# tests/sdl (the backend against SDL's virtual devices) includes an SDL header.
cmake_policy(SET CMP0009 NEW)   # the build folders hold symlinks; never follow them
file(GLOB_RECURSE sources RELATIVE ${ROOT}
     ${ROOT}/*.h ${ROOT}/*.hpp ${ROOT}/*.c ${ROOT}/*.cc ${ROOT}/*.cpp)
set(offenders "")
foreach(f ${sources})
  if(f MATCHES "^(platform/sdl|platform/audio/sdl|tests/sdl|bench|build[^/]*|\\.git)/")
    continue()
  endif()
  file(STRINGS ${ROOT}/${f} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL2/)?SDL[^/]*\\.h[>\"]")
  if(hits)
    list(APPEND offenders ${f})
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "SDL is included outside platform/sdl:\n  ${text}")
endif()
