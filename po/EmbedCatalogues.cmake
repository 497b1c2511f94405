# Writes a C++ source that holds each language's compiled catalogue as a constant array, and the
# table of them that host::BuiltInCatalogues() gives.
#   cmake -DLANGUAGES=es,fr -DMO_DIR=dir -DOUTPUT=file.cpp -P EmbedCatalogues.cmake
string(REPLACE "," ";" languages "${LANGUAGES}")
set(arrays "")
set(rows "")
foreach(language IN LISTS languages)
  file(READ ${MO_DIR}/${language}/LC_MESSAGES/launcher.mo hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR byte_count "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
  string(MAKE_C_IDENTIFIER "${language}" id)
  string(APPEND arrays
    "constexpr std::array<std::uint8_t, ${byte_count}> k_${id} = {\n    ${bytes}};\n\n")
  string(APPEND rows "    {\"${language}\", k_${id}},\n")
endforeach()
file(WRITE ${OUTPUT}
  "// Generated from the compiled catalogues at build time.\n"
  "#include <array>\n#include <cstdint>\n\n#include \"frame/translation.h\"\n\n"
  "namespace host {\nnamespace {\n\n${arrays}"
  "const BuiltInCatalogue kCatalogues[] = {\n${rows}};\n\n"
  "}  // namespace\n\n"
  "std::span<const BuiltInCatalogue> BuiltInCatalogues() {\n  return kCatalogues;\n}\n\n"
  "}  // namespace host\n")
