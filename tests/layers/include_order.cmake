# Fails when an #include under SOURCE_DIR runs against the layer order of the program:
#
#   platform  <-  textscreen, picture  <-  launcher  <-  host
#
# A file may include its own layer and the layers to its left; textscreen and picture do not
# include each other. Below host, nothing includes a window, terminal or image library.
#
#   cmake -DSOURCE_DIR=<dir with platform/ textscreen/ picture/ launcher/ host/> -P include_order.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "include_order.cmake: give -DSOURCE_DIR=<the src directory>")
endif()

set(allowed_platform platform)
set(allowed_textscreen platform textscreen)
set(allowed_picture platform picture)
set(allowed_launcher platform textscreen picture launcher)
set(allowed_host platform textscreen picture launcher host)
set(layers platform textscreen picture launcher)
# System headers that only the host layer may know.
set(host_only_headers "SDL|png\\.h|termkey|curses|term\\.h|chafa|X11/")

set(faults "")
set(checked 0)
foreach(layer IN LISTS layers ITEMS host)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${layer}/*.h
       ${SOURCE_DIR}/${layer}/*.cpp)
  foreach(source IN LISTS sources)
    math(EXPR checked "${checked} + 1")
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      if(line MATCHES "#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/")
        set(target ${CMAKE_MATCH_1})
        if(target IN_LIST allowed_host AND NOT target IN_LIST allowed_${layer})
          list(APPEND faults "${source}: ${layer} includes ${target}: ${line}")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>" AND NOT layer STREQUAL "host")
        if(CMAKE_MATCH_1 MATCHES "^(${host_only_headers})")
          list(APPEND faults "${source}: ${layer} includes a host library: ${line}")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "include_order.cmake: no sources under ${SOURCE_DIR}")
endif()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes against the layer order:\n  ${text}")
endif()
message(STATUS "include order: ${checked} files, every include runs with the layers")
