# ffgl-host's rooms stand on floors, and an include may only point down:
#
#   6  main.cpp
#   5  commands/ (its folders validate/ and play/ too)
#   4  frameio/
#   3  automation/
#   2  hosting/  video/
#   1  image/  files/
#   0  cli/
#      below them all: glcontext/ and hostclock/ (tools/), the ABI headers
#
# Rooms on one floor do not include each other; a folder of commands/ may
# include commands/'s own headers, which name every command. Every include
# of the host's own headers is written "room/File.h": a bare "File.h" of
# the tree means a room put itself on the include path.
#
#   cmake -DSOURCE_DIR=tools/ffgl-host -P IncludeFloors.cmake            check
#   cmake -DSOURCE_DIR=tools/ffgl-host -DGRAPH=ON -P IncludeFloors.cmake  and print
#     the rooms' arrows with how many includes each carries
#
# Plain CMake, so that the check needs nothing the build does not.
cmake_minimum_required(VERSION 3.25)

set(floor_cli 0)
set(floor_image 1)
set(floor_files 1)
set(floor_hosting 2)
set(floor_video 2)
set(floor_automation 3)
set(floor_frameio 4)
set(floor_commands 5)
set(floor_main 6)
# Outside ffgl-host, below every room.
set(floor_glcontext -1)
set(floor_hostclock -1)

if(NOT SOURCE_DIR OR NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "IncludeFloors: give -DSOURCE_DIR=<tools/ffgl-host>")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

# The room of a path below SOURCE_DIR: its first folder, or a folder of
# commands/ ("commands/validate"); "main" for the files at the top.
function(room_of path out)
  string(REGEX MATCH "^[^/]+/" first "${path}")
  if(first STREQUAL "")
    set(${out} "main" PARENT_SCOPE)
    return()
  endif()
  string(REGEX REPLACE "/$" "" first "${first}")
  if(first STREQUAL "commands" AND path MATCHES "^commands/([^/]+)/")
    set(${out} "commands/${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "${first}" PARENT_SCOPE)
  endif()
endfunction()

function(floor_of room out)
  string(REGEX REPLACE "/.*" "" top "${room}")
  if(NOT DEFINED floor_${top})
    set(${out} "" PARENT_SCOPE)
  else()
    set(${out} "${floor_${top}}" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
list(SORT sources)
# Every header's bare name, to tell the tree's own headers from a library's.
set(own_names "")
foreach(source IN LISTS sources)
  get_filename_component(name "${source}" NAME)
  list(APPEND own_names "${name}")
  room_of("${source}" room)
  set(room_of_name_${name} "${room}")
endforeach()

set(faults "")
set(arrows "")
foreach(source IN LISTS sources)
  room_of("${source}" from)
  floor_of("${from}" from_floor)
  if(from_floor STREQUAL "")
    list(APPEND faults "${source}: room '${from}' stands on no floor")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    if(NOT included MATCHES "/")
      if(NOT included IN_LIST own_names)
        continue()
      endif()
      list(APPEND faults "${source}: \"${included}\" is the tree's own header: write \"room/${included}\"")
      set(to "${room_of_name_${included}}")
    elseif(EXISTS "${SOURCE_DIR}/${included}")
      room_of("${included}" to)
    else()
      string(REGEX REPLACE "/.*" "" to "${included}")
    endif()
    floor_of("${to}" to_floor)
    if(to_floor STREQUAL "" OR from STREQUAL to)
      continue()
    endif()
    list(APPEND arrows "${from} -> ${to}")
    string(REGEX REPLACE "/.*" "" from_top "${from}")
    if(to_floor GREATER from_floor)
      list(APPEND faults "${source}: includes \"${included}\", up from floor ${from_floor} (${from}) to ${to_floor} (${to})")
    elseif(to_floor EQUAL from_floor AND NOT to STREQUAL from_top)
      list(APPEND faults "${source}: includes \"${included}\", across floor ${from_floor} from ${from} to ${to}")
    endif()
  endforeach()
endforeach()

if(GRAPH)
  list(SORT arrows)
  set(counted "")
  foreach(arrow IN LISTS arrows)
    if(arrow IN_LIST counted)
      continue()
    endif()
    list(APPEND counted "${arrow}")
    set(copies ${arrows})
    list(FILTER copies INCLUDE REGEX "^${arrow}$")
    list(LENGTH copies count)
    message(STATUS "${arrow}  (${count})")
  endforeach()
endif()

if(faults)
  # One line each, unwrapped, so that an editor can jump to the file.
  foreach(fault IN LISTS faults)
    message(NOTICE "${fault}")
  endforeach()
  list(LENGTH faults count)
  message(FATAL_ERROR "${count} includes of ${SOURCE_DIR} do not point down")
endif()
message(STATUS "every include of ${SOURCE_DIR} points down")
