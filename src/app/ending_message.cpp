#include "app/ending_message.h"

#include <iostream>

#include "frame/notice_line.h"
#include "frame/translation.h"
#include "os/own_console.h"

namespace host {

namespace {

// The title of the boxes that tell the user, on Windows, what a console would have shown.
const char* BoxTitle() {
  // TRANSLATORS: the title of the launcher's message boxes on Windows, which name the program.
  return _("launcher");
}

}  // namespace

void TellEnding(std::string_view text) {
  std::cerr << FormatNotice(text) << std::flush;
  if (OpenedFromTheDesktop()) ShowMessageBox(BoxTitle(), NoticeLine(text), true);
}

void ShowAnswer(std::string_view text) {
  std::cout << text << std::flush;
  if (OpenedFromTheDesktop()) ShowMessageBox(BoxTitle(), text, false);
}

}  // namespace host
