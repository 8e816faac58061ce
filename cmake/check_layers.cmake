# Fails the build when a source file includes something above its own floor,
# includes with "../", or lets raylib's header into a floor that must not see
# it. Run as: cmake -DSOURCE_DIR=... -P check_layers.cmake
#
# Every first-level folder of src/ is one floor of the house, and the floors
# stand in one order, bottom up. A file may include its own folder and the
# folders below it, never one above: so no two folders can include each
# other, directly or round a circle. A folder that is not in the order is a
# fault too, so a new one has to be given its place.

cmake_minimum_required(VERSION 3.25)

set(floors os math model rendering simulation level game sound script window app)
# Our stand-in for the graphics library stands apart: it includes only itself.
set(apart headless)

# Which files may include <raylib.h> in each folder ("" for none, "*" for all).
set(raylib_os "")
set(raylib_math "")
set(raylib_model "src/model/assets.hpp")
set(raylib_rendering "")
set(raylib_simulation "*")
set(raylib_level "src/level/level_file.cpp;src/level/png_image.cpp")  # the tile images, decoded by the library
set(raylib_game "*")
set(raylib_sound "*")
set(raylib_script "*")
set(raylib_window "*")
set(raylib_app "*")
set(raylib_headless "*")

# The folder under src/ that a file or an include names, or "" for none.
function(folder_of path out)
  if(path MATCHES "^([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.hpp
     ${SOURCE_DIR}/tools/*.cpp ${SOURCE_DIR}/tools/*.hpp
     ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.hpp)
set(faults "")
foreach(f ${files})
  set(floor "")
  set(at -1)
  if(f MATCHES "^src/")
    string(SUBSTRING "${f}" 4 -1 inside)
    folder_of("${inside}" floor)
    list(FIND floors "${floor}" at)
    if(at EQUAL -1 AND NOT floor IN_LIST apart)
      list(APPEND faults "${f}: src/${floor}/ has no place in the order of floors (cmake/check_layers.cmake)")
      continue()
    endif()
  endif()
  file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "#[ \t]*include[ \t]*\"\\.\\./")
      list(APPEND faults "${f}: includes with \"../\"; write the path from the src/ root")
    endif()
    if(floor STREQUAL "")
      continue()
    endif()
    if(line MATCHES "#[ \t]*include[ \t]*<raylib\\.h>")
      set(may "${raylib_${floor}}")
      if(NOT may STREQUAL "*" AND NOT f IN_LIST may)
        list(APPEND faults "${f}: src/${floor}/ does not include <raylib.h>")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(target "${CMAKE_MATCH_1}")
      folder_of("${target}" other)
      if(other STREQUAL floor OR other STREQUAL "")
        continue()
      endif()
      list(FIND floors "${other}" other_at)
      if(floor IN_LIST apart)
        list(APPEND faults "${f}: src/${floor}/ stands apart and includes only itself, not \"${target}\"")
      elseif(other IN_LIST apart)
        list(APPEND faults "${f}: \"${target}\" is the graphics library's stand-in, which the game never includes")
      elseif(other_at EQUAL -1)
        list(APPEND faults "${f}: \"${target}\" is not in a folder of src/ that has its place in the order of floors")
      elseif(other_at GREATER at)
        list(APPEND faults "${f}: src/${floor}/ may not include \"${target}\": src/${other}/ is above it, and the two folders would include each other")
      endif()
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes that point up a floor:\n  ${text}")
endif()
