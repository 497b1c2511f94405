# Fails when a file under SOURCE_DIR breaks the layers of the program:
#
#   pc  <-  textscreen, picture  <-  launcher                      (the core)
#   os  <-  frame (and pc)  <-  handoff  <-  front_ends  <-  app   (the host layer around it)
#
# - A file includes only its own layer and the layers it builds on (the table below); textscreen
#   and picture do not include each other; app, the program's wiring, may include them all.
# - A front end (front_ends/NAME/) includes no other front end.
# - Nothing of the core, os or the hand-off includes a window, terminal or image library.
# - Code for one system (#if on _WIN32 or __EMSCRIPTEN__) lives in os/ and in files named for
#   their system (NAME_windows.cpp, NAME_posix.cpp, NAME_web.cpp); nowhere else.
#
#   cmake -DSOURCE_DIR=<the src directory> -P include_order.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "include_order.cmake: give -DSOURCE_DIR=<the src directory>")
endif()

set(layers pc textscreen picture launcher os frame handoff front_ends app)
set(allowed_pc pc)
set(allowed_textscreen pc textscreen)
set(allowed_picture pc picture)
set(allowed_launcher pc textscreen picture launcher)
set(allowed_os os)
set(allowed_frame pc os frame)
set(allowed_handoff pc os frame handoff)
set(allowed_front_ends pc os frame handoff front_ends)
set(allowed_app ${layers})
# System headers that only the frame, the front ends and the program's wiring may know.
set(library_headers "SDL|png\\.h|termkey|curses|term\\.h|chafa|X11/")
set(library_free pc textscreen picture launcher os handoff)

set(faults "")
set(checked 0)
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${layer}/*.h
       ${SOURCE_DIR}/${layer}/*.cpp)
  foreach(source IN LISTS sources)
    math(EXPR checked "${checked} + 1")
    set(front_end "")
    if(source MATCHES "^front_ends/([A-Za-z0-9_]+)/")
      set(front_end ${CMAKE_MATCH_1})
    endif()
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      if(line MATCHES "#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/(([A-Za-z0-9_]+)/)?")
        set(target ${CMAKE_MATCH_1})
        set(target_front_end ${CMAKE_MATCH_3})
        if(target IN_LIST layers AND NOT target IN_LIST allowed_${layer})
          list(APPEND faults "${source}: ${layer} includes ${target}: ${line}")
        elseif(front_end AND target STREQUAL "front_ends" AND NOT target_front_end STREQUAL
               front_end)
          list(APPEND faults
               "${source}: front end ${front_end} includes front end ${target_front_end}: ${line}")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>" AND layer IN_LIST library_free)
        if(CMAKE_MATCH_1 MATCHES "^(${library_headers})")
          list(APPEND faults "${source}: ${layer} includes a window, terminal or image library: "
                             "${line}")
        endif()
      endif()
    endforeach()
    if(NOT layer STREQUAL "os" AND NOT source MATCHES "_(windows|posix|web)\\.(cpp|h)$")
      file(STRINGS ${SOURCE_DIR}/${source} conditions REGEX "^[ \t]*#[ \t]*(if|elif)")
      foreach(line IN LISTS conditions)
        if(line MATCHES "_WIN32|__EMSCRIPTEN__")
          list(APPEND faults "${source}: system code outside os/ and the systems' own files: "
                             "${line}")
        endif()
      endforeach()
    endif()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "include_order.cmake: no sources under ${SOURCE_DIR}")
endif()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "the layers are broken:\n  ${text}")
endif()
message(STATUS "include order: ${checked} files, every include runs with the layers")
