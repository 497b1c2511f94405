#include "os/console_text.h"

namespace host {

// A terminal takes the program's UTF-8 as it is.
struct ConsoleText::Consoles {};

ConsoleText::ConsoleText() = default;
ConsoleText::~ConsoleText() = default;

}  // namespace host
