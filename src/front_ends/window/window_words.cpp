/*
 * Keeps the window's short-lived notices, one standing line and one message box as code page 437
 * text, and draws them into images of their own. Time comes in only through the caller: drawing
 * checks no deadline, so Expire has to run first or a notice past its time is still drawn.
 */
#include "front_ends/window/window_words.h"

#include <algorithm>
#include <vector>

#include "frame/font_text.h"
#include "frame/rasteriser.h"
#include "frame/translation.h"

namespace host::window {
namespace {

// In the text screen's colours: light grey on black for the line, yellow on blue in a white
// frame for the box.
const TextBoxStyle kLineStyle{TextPalette()[7], TextPalette()[0], std::nullopt, 2};
const TextBoxStyle kBoxStyle{TextPalette()[14], TextPalette()[1], TextPalette()[15], 8};
constexpr int kLinesOfANotice = 2;
constexpr int kLinesOfTheBox = 8;
constexpr int kWidestBox = 64;

}  // namespace

void WindowWords::AddNotice(std::string_view text, Clock::time_point now) {
  notices_.push_back({Cp437Text(text), now + kNoticeTime});
  while (static_cast<int>(notices_.size()) > kNoticeLines) notices_.pop_front();
}

bool WindowWords::Expire(Clock::time_point now) {
  const auto before = notices_.size();
  // A notice goes at `until` itself, the moment NextChange names; were it kept then, a caller
  // waking at that time would find nothing changed and the same time next.
  std::erase_if(notices_, [now](const Notice& notice) { return notice.until <= now; });
  return notices_.size() != before;
}

WindowWords::Clock::time_point WindowWords::NextChange() const {
  auto next = Clock::time_point::max();
  for (const Notice& notice : notices_) next = std::min(next, notice.until);
  return next;
}

void WindowWords::OpenBox(std::string_view text) {
  box_ = Cp437Text(text);
  // An empty `box_` means no box, so empty text becomes a blank to keep the box open.
  if (box_.empty()) box_ = " ";
}

Image WindowWords::DrawNoticeLine(const ConsoleFont& font, int columns) const {
  if ((notices_.empty() && standing_.empty()) || columns <= 0) return {};
  std::vector<std::string> lines;
  for (const Notice& notice : notices_) {
    for (std::string& line : WrapText(notice.text, columns, kLinesOfANotice)) {
      lines.push_back(std::move(line));
    }
  }
  // The newest notices when there are more lines than room for them, the standing words last.
  const auto room = static_cast<std::ptrdiff_t>(kNoticeLines - (standing_.empty() ? 0 : 1));
  // Three notices of two lines make six; beside standing words there is room for two, so the first
  // four go and the newest notice stays whole.
  if (static_cast<std::ptrdiff_t>(lines.size()) > room) {
    lines.erase(lines.begin(), lines.end() - room);
  }
  if (!standing_.empty()) lines.push_back(WrapText(standing_, columns, 1).front());
  return DrawTextBox(font, lines, columns, kLineStyle);
}

Image WindowWords::DrawBox(const ConsoleFont& font, int columns) const {
  if (box_.empty()) return {};
  const int width = std::clamp(columns, 1, kWidestBox);
  std::vector<std::string> lines = WrapText(box_, width, kLinesOfTheBox);
  lines.emplace_back();
  lines.emplace_back(Cp437Text(_("Press a key to go on.")));
  int widest = 0;
  // One byte is one column in code page 437. The closing words are not wrapped and may be longer
  // than `width`, hence the std::min below.
  for (const std::string& line : lines) widest = std::max(widest, static_cast<int>(line.size()));
  return DrawTextBox(font, lines, std::min(widest, width), kBoxStyle);
}

}  // namespace host::window
