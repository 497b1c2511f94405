# Read by cpack before it makes the Debian package: the Depends and Recommends fields from the
# shared libraries that the installed programs link (after what packaging.cmake sets), as dpkg-shlibdeps finds them. A module that
# a run loads only for its own front end has its libraries recommended, not required; a library
# that a program links as well stays required.
#
# Set by the build (package_libraries.cmake): LAUNCHER_REQUIRED_FILES, LAUNCHER_RECOMMENDED_FILES,
# LAUNCHER_SHLIBDEPS_DIR.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

# dpkg-shlibdeps works inside a source package: a control file of nothing will do.
file(REMOVE_RECURSE ${LAUNCHER_SHLIBDEPS_DIR})
file(MAKE_DIRECTORY ${LAUNCHER_SHLIBDEPS_DIR}/debian)
file(TOUCH ${LAUNCHER_SHLIBDEPS_DIR}/debian/control)
set(arguments -O -dDepends ${LAUNCHER_REQUIRED_FILES})
if(LAUNCHER_RECOMMENDED_FILES)
  list(APPEND arguments -dRecommends ${LAUNCHER_RECOMMENDED_FILES})
endif()
execute_process(COMMAND dpkg-shlibdeps ${arguments}
                WORKING_DIRECTORY ${LAUNCHER_SHLIBDEPS_DIR}
                OUTPUT_VARIABLE substitutions ERROR_VARIABLE complaints RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "dpkg-shlibdeps could not tell the programs' libraries:\n${complaints}")
endif()
string(REGEX MATCH "shlibs:Depends=([^\n]*)" found "${substitutions}")
set(depends "${CMAKE_MATCH_1}")
string(REGEX MATCH "shlibs:Recommends=([^\n]*)" found "${substitutions}")
set(recommends "${CMAKE_MATCH_1}")

# A library that a module needs and a program needs too is required, at the higher of the two
# versions.
set(kept_recommends)
string(REPLACE ", " ";" recommended_entries "${recommends}")
foreach(entry IN LISTS recommended_entries)
  string(REGEX MATCH "^[^ ]+" name "${entry}")
  string(REGEX MATCH "(^|, )${name}( \\([^)]*\\))?" required "${depends}")
  if(NOT required)
    list(APPEND kept_recommends "${entry}")
    continue()
  endif()
  string(REGEX REPLACE "^, " "" required "${required}")
  string(REGEX MATCH ">= ([^)]+)" found "${required}")
  set(required_version "${CMAKE_MATCH_1}")
  string(REGEX MATCH ">= ([^)]+)" found "${entry}")
  set(recommended_version "${CMAKE_MATCH_1}")
  if(recommended_version)
    execute_process(COMMAND dpkg --compare-versions "${recommended_version}" gt
                            "${required_version}"
                    RESULT_VARIABLE not_higher)
    if(NOT required_version OR NOT not_higher)
      string(REPLACE "${required}" "${entry}" depends "${depends}")
    endif()
  endif()
endforeach()
list(JOIN kept_recommends ", " recommends)

# The window is SDL2's. Where nothing links it, it is loaded by name when the window runs.
if(NOT depends MATCHES "libsdl2" AND NOT recommends MATCHES "libsdl2")
  if(recommends)
    set(recommends "libsdl2-2.0-0, ${recommends}")
  else()
    set(recommends "libsdl2-2.0-0")
  endif()
endif()

set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, ${depends}")
# DOSBox, recommended by the package itself (packaging.cmake), before the modules' libraries.
if(recommends AND CPACK_DEBIAN_PACKAGE_RECOMMENDS)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${CPACK_DEBIAN_PACKAGE_RECOMMENDS}, ${recommends}")
elseif(recommends)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${recommends}")
endif()
