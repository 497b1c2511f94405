# Writes a C++ source that holds the bytes of a file as a constant array, for programs that
# carry another program inside them.
#   cmake -DINPUT=file -DOUTPUT=file.cpp -DNAMESPACE=ns -DNAME=Function -DHEADER=ns/header.h
#         -P EmbedBytes.cmake
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT}
  "// Generated from ${INPUT} at build time.\n"
  "#include \"${HEADER}\"\n\n"
  "#include <array>\n#include <cstdint>\n\n"
  "namespace ${NAMESPACE} {\nnamespace {\n\n"
  "constexpr std::array<std::uint8_t, ${byte_count}> kBytes = {\n    ${bytes}};\n\n"
  "}  // namespace\n\n"
  "std::span<const std::uint8_t> ${NAME}() {\n  return kBytes;\n}\n\n"
  "}  // namespace ${NAMESPACE}\n")
