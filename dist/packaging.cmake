# The Debian package, made by CPack from the install rules (scripts/package). Its dependencies
# come from the shared libraries that the programs actually link, found by dpkg-shlibdeps.

# The version: the project's, and where the sources are a git checkout, the number of commits
# and the commit, so that each later commit makes a later package version.
set(package_version ${PROJECT_VERSION})
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE git_count
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE git_failed)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=8 HEAD
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE git_commit
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT git_failed AND git_count AND git_commit)
    set(package_version ${PROJECT_VERSION}+git${git_count}.${git_commit})
  endif()
endif()

set(CPACK_PACKAGE_CONTACT "Launcher maintainers <maintainers@launcher.invalid>")

# A Debian changelog of one entry: this version, the commit it was made from and its date.
if(package_version MATCHES "git")
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%aD
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE git_date
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog)
  file(WRITE ${changelog}
       "launcher (${package_version}) unstable; urgency=medium\n\n"
       "  * Built from commit ${git_commit} of the launcher's sources.\n\n"
       " -- ${CPACK_PACKAGE_CONTACT}  ${git_date}\n")
  execute_process(COMMAND gzip -9 -n -f -k ${changelog})
  install(FILES ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME launcher)
set(CPACK_PACKAGE_VERSION ${package_version})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "start-up program of a magazine's game episode, re-created")
set(CPACK_PACKAGE_DESCRIPTION
    "The title screen with its graphics-mode menu, a beep, two pictures in CGA
or MCGA, the hand-off to the game program, and the continuation and exit
screens of a magazine's game episode, re-created natively on a small model
of the PC services it was written for: in a window, in a terminal, or
headless for scripts. A demo game directory of the project's own comes with
it (launcher --demo), and dmpic makes, views and checks picture files.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The console font that text-mode snapshots are drawn in; the rest of Depends, and Recommends,
# from the libraries linked (package_dependencies.cmake, when cpack runs).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "console-setup-linux")
# A game that is a DOS program (the episode's own) runs in DOSBox: apt installs it by default.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "dosbox")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The programs' libraries are required; a module's (a library of ours that a run loads when it
# needs it) only recommended.
function(launcher_module_targets directory out)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  set(modules)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "MODULE_LIBRARY")
      list(APPEND modules ${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    launcher_module_targets(${subdirectory} below)
    list(APPEND modules ${below})
  endforeach()
  set(${out} ${modules} PARENT_SCOPE)
endfunction()
launcher_module_targets(${PROJECT_SOURCE_DIR} module_targets)
set(required_files)
foreach(target IN ITEMS launcher dmpic zk2)
  list(APPEND required_files "$<TARGET_FILE:${target}>")
endforeach()
set(recommended_files)
foreach(target IN LISTS module_targets)
  list(APPEND recommended_files "$<TARGET_FILE:${target}>")
endforeach()
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/package_libraries.cmake CONTENT
"set(LAUNCHER_REQUIRED_FILES \"${required_files}\")
set(LAUNCHER_RECOMMENDED_FILES \"${recommended_files}\")
set(LAUNCHER_SHLIBDEPS_DIR \"${CMAKE_CURRENT_BINARY_DIR}/shlibdeps\")
include(\"${CMAKE_CURRENT_SOURCE_DIR}/package_dependencies.cmake\")
")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/package_libraries.cmake)

include(CPack)
