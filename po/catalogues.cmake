# The catalogues of the program's own words, compiled by msgfmt (its checks of c-format strings
# on) after po/check-placeholders has compared every translation's places for names with the
# English text's, and built into the program: built_in_catalogues.cpp holds each .mo whole.
# Included by the target that carries them (the frame), so that the sources it makes are its own.
find_program(LAUNCHER_MSGFMT msgfmt REQUIRED)
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(launcher_po_dir ${PROJECT_SOURCE_DIR}/po)
file(STRINGS ${launcher_po_dir}/LINGUAS launcher_languages REGEX "^[^#]")
set(launcher_mo_files)
foreach(language IN LISTS launcher_languages)
  set(mo ${CMAKE_BINARY_DIR}/po/locale/${language}/LC_MESSAGES/launcher.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${Python3_EXECUTABLE} ${launcher_po_dir}/check-placeholders ${launcher_po_dir}/${language}.po
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/po/locale/${language}/LC_MESSAGES
    COMMAND ${LAUNCHER_MSGFMT} --check -o ${mo} ${launcher_po_dir}/${language}.po
    DEPENDS ${launcher_po_dir}/${language}.po ${launcher_po_dir}/check-placeholders
    COMMENT "Checking and compiling the ${language} catalogue"
    VERBATIM)
  list(APPEND launcher_mo_files ${mo})
endforeach()
string(JOIN "," launcher_language_list ${launcher_languages})
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/built_in_catalogues.cpp
  COMMAND ${CMAKE_COMMAND} -DLANGUAGES=${launcher_language_list} -DMO_DIR=${CMAKE_BINARY_DIR}/po/locale
          -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/built_in_catalogues.cpp
          -P ${launcher_po_dir}/EmbedCatalogues.cmake
  DEPENDS ${launcher_mo_files} ${launcher_po_dir}/EmbedCatalogues.cmake
  COMMENT "Building the catalogues into the program"
  VERBATIM)
