#include "front_ends/web/page_text.h"

#include "frame/cp437.h"
#include "frame/translation.h"
#include "pc/memory.h"
#include "pc/video.h"

namespace host::web {
namespace {

// The picture routines' pointer to the picture tool, which the page does not have.
constexpr std::string_view kToolHint = " (for the details: dmpic ";

// Whether `c` may stand next to a path in a sentence without being part of it.
bool Delimits(char c) {
  return c == ' ' || c == ':' || c == ',' || c == ';' || c == '(' || c == ')' || c == '"';
}

}  // namespace

std::string NoticeForThePage(std::string_view notice, std::string_view game_directory) {
  std::string text(notice);
  if (const std::size_t hint = text.find(kToolHint); hint != std::string::npos) {
    const std::size_t close = text.find(')', hint);
    text.erase(hint, close == std::string::npos ? std::string::npos : close + 1 - hint);
  }
  if (game_directory.empty()) return text;
  // The folder's path wherever it stands whole: the start of a file's path, or alone.
  std::string shown;
  for (std::size_t i = 0; i < text.size();) {
    const bool starts = (i == 0 || Delimits(text[i - 1])) &&
                        text.compare(i, game_directory.size(), game_directory) == 0;
    const std::size_t after = i + game_directory.size();
    if (starts && after < text.size() && text[after] == '/') {
      i = after + 1;
      continue;
    }
    if (starts && (after == text.size() || Delimits(text[after]))) {
      shown += _("the episode's folder");
      i = after;
      continue;
    }
    shown += text[i++];
  }
  return shown;
}

std::string ScreenText(const pc::Machine& machine) {
  if (machine.video().mode != pc::VideoMode::Text80x25) return {};
  constexpr int kColumns = 80;
  constexpr int kRows = 25;
  const auto memory = machine.memory().View(pc::kTextSegment, 0, pc::kTextMemoryBytes);
  std::string text;
  for (int row = 0; row < kRows; ++row) {
    const auto cell = [&](int column) {
      return memory.subspan(static_cast<std::size_t>(row * kColumns + column) * 2, 2);
    };
    const auto shows = [&](int column) {
      const auto c = cell(column);
      const bool blank = c[0] == 0x00 || c[0] == 0x20 || c[0] == 0xFF;
      return !blank && (c[1] & 0x0Fu) != ((c[1] >> 4) & 0x07u);
    };
    int end = kColumns;
    while (end > 0 && !shows(end - 1)) --end;
    if (end == 0) continue;
    if (!text.empty()) text += '\n';
    for (int column = 0; column < end; ++column) {
      // A cell that shows nothing reads as a space.
      AppendUtf8(text, shows(column) ? Cp437ToUnicode(cell(column)[0]) : U' ');
    }
  }
  return text;
}

}  // namespace host::web
