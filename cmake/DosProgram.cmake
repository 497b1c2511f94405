# DOS programs of our own, assembled with nasm into .com images at build time.
find_program(NASM_EXECUTABLE nasm REQUIRED)

# dos_program(OUTPUT out.com SOURCE prog.asm): assembles SOURCE into OUTPUT.
function(dos_program)
  cmake_parse_arguments(ARG "" "OUTPUT;SOURCE" "" ${ARGN})
  add_custom_command(OUTPUT ${ARG_OUTPUT}
    COMMAND ${NASM_EXECUTABLE} -f bin -o ${ARG_OUTPUT} ${ARG_SOURCE}
    DEPENDS ${ARG_SOURCE}
    COMMENT "Assembling ${ARG_SOURCE}"
    VERBATIM)
endfunction()

# embed_dos_program(SOURCE prog.asm CPP out.cpp NAMESPACE ns NAME Function HEADER ns/header.h):
# assembles SOURCE and writes a C++ source whose Function() returns its bytes.
function(embed_dos_program)
  cmake_parse_arguments(ARG "" "SOURCE;CPP;NAMESPACE;NAME;HEADER" "" ${ARGN})
  get_filename_component(stem ${ARG_SOURCE} NAME_WE)
  set(image ${CMAKE_CURRENT_BINARY_DIR}/${stem}.com)
  dos_program(OUTPUT ${image} SOURCE ${ARG_SOURCE})
  add_custom_command(OUTPUT ${ARG_CPP}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${image} -DOUTPUT=${ARG_CPP} -DNAMESPACE=${ARG_NAMESPACE}
            -DNAME=${ARG_NAME} -DHEADER=${ARG_HEADER} -P ${PROJECT_SOURCE_DIR}/cmake/EmbedBytes.cmake
    DEPENDS ${image} ${PROJECT_SOURCE_DIR}/cmake/EmbedBytes.cmake
    VERBATIM)
endfunction()
