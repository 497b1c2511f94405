#include "app/ending_message.h"

#include <iostream>

#include "frame/notice_line.h"
#include "os/own_console.h"

namespace host {

void TellEnding(std::string_view text) {
  std::cerr << FormatNotice(text) << std::flush;
  if (OpenedFromTheDesktop()) ShowMessageBox("launcher", NoticeLine(text), true);
}

void ShowAnswer(std::string_view text) {
  std::cout << text << std::flush;
  if (OpenedFromTheDesktop()) ShowMessageBox("launcher", text, false);
}

}  // namespace host
