// UTF-8, the program's text, to and from UTF-16, the Windows API's.
#pragma once

#include <string>
#include <string_view>

namespace host::windows {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// The system's words for an error code of GetLastError(), on one line.
std::string SystemMessage(unsigned long error);

}  // namespace host::windows
