/*
 * Asks a terminal what it can show and settles how pictures are drawn. ProbeTerminal writes the
 * queries from ProbeQueries, collects the bytes that come back and runs ParseProbeAnswers over
 * them until the device attributes arrive or time is up. ShouldProbe and ShouldAskColours decide
 * from the settings and environment what is worth asking, and ChooseGraphics weighs the user's
 * choice, the answers and the terminal's name. The device attributes query must stay last: its
 * answer marks the others as complete.
 */
#include "front_ends/terminal/graphics_probe.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>
#include <system_error>
#include <vector>

#include "front_ends/terminal/tty.h"

namespace host::terminal {
namespace {

// The kitty query: a one-pixel image that is checked, never stored (a=q), under a number of
// its own so that its answer is known.
constexpr std::string_view kKittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
// Must match the i= number in kKittyQuery, since the answer repeats it.
constexpr std::string_view kKittyQueryId = "i=31";
constexpr std::string_view kCellSizeQuery = "\x1b[16t";
constexpr std::string_view kDeviceAttributesQuery = "\x1b[c";
// A 24-bit background set, asked back (DECRQSS of SGR) and reset: a terminal with 24-bit colour
// gives it back as it was set.
constexpr std::string_view kDirectColourQuery = "\x1b[48;2;1;2;3m\x1bP$qm\x1b\\\x1b[m";

// XTGETTCAP wants names in hex: "RGB" is sent as 524742.
std::string Hex(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

// The text that hex digits spell; empty for anything else.
std::string FromHex(std::string_view hex) {
  std::string text;
  if (hex.size() % 2 != 0) return {};
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
    // The end check refuses a pair such as "4G", where from_chars stops after one digit without an
    // error.
    if (error != std::errc() || end != hex.data() + i + 2) return {};
    text += static_cast<char>(value);
  }
  return text;
}

// An XTGETTCAP answer, "1+r" then NAME=VALUE pairs in hex, separated by semicolons.
void ReadCapabilities(std::string_view body, ProbeAnswers& answers) {
  // The caller has checked for "1+r", so three bytes are there to drop. 636F6C6F7273=323536 then
  // reads as colors = 256.
  body.remove_prefix(3);
  while (!body.empty()) {
    const std::size_t end = std::min(body.find(';'), body.size());
    const std::string_view pair = body.substr(0, end);
    const std::size_t equals = std::min(pair.find('='), pair.size());
    const std::string name = FromHex(pair.substr(0, equals));
    const std::string value =
        equals < pair.size() ? FromHex(pair.substr(equals + 1)) : std::string();
    if (name == "RGB" || name == "Tc") answers.direct_colour = true;
    if (name == "colors") {
      int colours = -1;
      const auto [at, error] = std::from_chars(value.data(), value.data() + value.size(), colours);
      if (error == std::errc() && at == value.data() + value.size() && colours > 0) {
        answers.colours = colours;
      }
    }
    // Drops the pair and its semicolon; the min covers the last pair, which has none.
    body.remove_prefix(std::min(end + 1, body.size()));
  }
}

// An OSC 4 answer, "4;INDEX;rgb:R/G/B".
void ReadPaletteColour(std::string_view body, ProbeAnswers& answers) {
  body.remove_prefix(2);
  const std::size_t semicolon = body.find(';');
  if (semicolon == std::string_view::npos) return;
  int index = -1;
  const auto [at, error] = std::from_chars(body.data(), body.data() + semicolon, index);
  const std::string_view colour = body.substr(semicolon + 1);
  // The index bound keeps the write below inside the 256 entries of the palette.
  if (error != std::errc() || at != body.data() + semicolon || index < 0 || index > 255 ||
      !colour.starts_with("rgb:") || colour.size() > 32) {
    return;
  }
  answers.palette[static_cast<std::size_t>(index)] = std::string(colour);
}

std::vector<int> Numbers(std::string_view parameters) {
  std::vector<int> numbers;
  while (!parameters.empty()) {
    const std::size_t end = std::min(parameters.find(';'), parameters.size());
    int value = -1;
    // An empty or unreadable field stays -1 and keeps its place, so later fields hold their
    // positions: "6;;9" gives 6, -1, 9.
    std::from_chars(parameters.data(), parameters.data() + end, value);
    numbers.push_back(value);
    parameters.remove_prefix(std::min(end + 1, parameters.size()));
  }
  return numbers;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

// Tries the largest size first and wants it without gaps: colours 0 to 99 alone count as 16.
int ProbeAnswers::PaletteSize() const {
  for (const int size : {256, 16, 8}) {
    if (std::all_of(palette.begin(), palette.begin() + size,
                    [](const std::string& colour) { return !colour.empty(); })) {
      return size;
    }
  }
  return 0;
}

std::string ProbeQueries(bool colours) {
  std::string queries = std::string(kKittyQuery) + std::string(kCellSizeQuery);
  if (colours) {
    for (const char* name : {"RGB", "colors"}) queries += "\x1bP+q" + Hex(name) + "\x1b\\";
    queries += kDirectColourQuery;
    for (int index = 0; index < 256; ++index) {
      queries += "\x1b]4;" + std::to_string(index) + ";?\x1b\\";
    }
  }
  return queries + std::string(kDeviceAttributesQuery);
}

ProbeAnswers ParseProbeAnswers(std::string_view bytes) {
  ProbeAnswers answers;
  // Each pass starts at an ESC and either skips a whole answer or, for anything unknown, moves on
  // to the next ESC. An answer that is cut off ends the loop, and ProbeTerminal parses again when
  // more bytes are in.
  for (std::size_t at = bytes.find('\x1b'); at != std::string_view::npos;
       at = bytes.find('\x1b', at + 1)) {
    const std::string_view rest = bytes.substr(at + 1);
    if (StartsWith(rest, "P") || StartsWith(rest, "]")) {
      // A device control string or an operating system command, up to the string terminator
      // (or, for the command, BEL).
      std::size_t end = rest.find("\x1b\\");
      std::size_t terminator = 2;
      if (rest[0] == ']') {
        const std::size_t bell = rest.find('\a');
        // npos is the largest value, so this also picks BEL when no string terminator has come.
        if (bell < end) {
          end = bell;
          terminator = 1;
        }
      }
      if (end == std::string_view::npos) break;
      const std::string_view body = rest.substr(1, end - 1);
      if (rest[0] == 'P' && StartsWith(body, "1+r")) {
        ReadCapabilities(body, answers);
      } else if (rest[0] == 'P' && StartsWith(body, "1$r") && body.ends_with("m")) {
        // The SGR of a 24-bit background as it was set, in either form.
        for (const std::string_view form : {"48;2;1;2;3", "48:2:1:2:3", "48:2::1:2:3"}) {
          // The three spellings use semicolons, colons, and colons with an empty colour space
          // field, as terminals differ in how they write it back.
          if (body.find(form) != std::string_view::npos) answers.direct_colour = true;
        }
      } else if (rest[0] == ']' && StartsWith(body, "4;")) {
        ReadPaletteColour(body, answers);
      }
      // Lands just before the terminator's last byte, so the search resumes there and the
      // terminator's own ESC isn't taken for a new answer.
      at += end + terminator - 1;
      continue;
    }
    if (StartsWith(rest, "_G")) {
      // An application programming command, up to the string terminator.
      const std::size_t end = rest.find("\x1b\\");
      if (end == std::string_view::npos) break;
      const std::string_view body = rest.substr(2, end - 2);
      const std::size_t semicolon = body.find(';');
      if (semicolon != std::string_view::npos &&
          body.substr(0, semicolon).find(kKittyQueryId) != std::string_view::npos &&
          body.substr(semicolon + 1) == "OK") {
        answers.kitty = true;
      }
      at += end;
      continue;
    }
    if (!StartsWith(rest, "[")) continue;
    // A control sequence: parameters, then one final byte.
    std::size_t end = 1;
    while (end < rest.size() && (rest[end] < 0x40 || rest[end] > 0x7E)) ++end;
    // The final byte hasn't come yet.
    if (end >= rest.size()) break;
    const std::string_view parameters = rest.substr(1, end - 1);
    const char final_byte = rest[end];
    if (final_byte == 'c' && StartsWith(parameters, "?")) {
      answers.answered = true;
      const std::vector<int> numbers = Numbers(parameters.substr(1));
      // The first number is the terminal's class, not a feature, so it is skipped: "?62;4;22" has
      // sixel through its second number.
      for (std::size_t i = 1; i < numbers.size(); ++i) {
        if (numbers[i] == 4) answers.sixel = true;
      }
    } else if (final_byte == 't') {
      const std::vector<int> numbers = Numbers(parameters);
      // A cell of absurd size is no answer: the size comes from elsewhere.
      if (numbers.size() == 3 && numbers[0] == 6 && PlausibleCell({numbers[2], numbers[1]})) {
        answers.cell = {numbers[2], numbers[1]};
      }
    }
    at += end;
  }
  return answers;
}

ProbeAnswers ProbeTerminal(int input_fd, TerminalWriter& output, std::chrono::milliseconds timeout,
                           bool colours) {
  using Clock = std::chrono::steady_clock;
  if (!output.Write(ProbeQueries(colours))) return {};
  // Fixed once, so answers that trickle in can't stretch the wait.
  const auto deadline = Clock::now() + timeout;
  std::string received;
  ProbeAnswers answers;
  for (;;) {
    // Rounded up, so that a last 0.3 ms waits 1 ms and doesn't count as no time left.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    pollfd readable{input_fd, POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(readable.revents & POLLIN)) break;
    char buffer[4096];
    const ssize_t count = read(input_fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    received.append(buffer, static_cast<std::size_t>(count));
    // Parses everything received so far, since one answer can be split between two reads.
    answers = ParseProbeAnswers(received);
    if (answers.answered) break;
  }
  // After a timeout this may hold some answers with answered still false, and ChooseGraphics on
  // Auto then goes by the name.
  return answers;
}

bool ShouldProbe(GraphicsChoice choice, const TerminalIdentity& identity) {
  if (choice == GraphicsChoice::Symbols) return false;
  // Kitty and Sixel asked for by the user are still probed, even inside tmux: the choice stands,
  // but the answers can also tell the cell size.
  return !(choice == GraphicsChoice::Auto && identity.in_tmux);
}

bool ShouldAskColours(ColourChoice choice, std::string_view colorterm,
                      const TerminalIdentity& identity) {
  if (choice == ColourChoice::TrueColour || identity.in_tmux || identity.term == "linux") {
    return false;
  }
  // Only Auto takes COLORTERM's word; the other choices left here ask whatever it says.
  return choice != ColourChoice::Auto || (colorterm != "truecolor" && colorterm != "24bit");
}

Graphics ChooseGraphics(GraphicsChoice choice, const TerminalIdentity& identity,
                        const ProbeAnswers& answers) {
  switch (choice) {
    case GraphicsChoice::Kitty:
      return Graphics::Kitty;
    case GraphicsChoice::Sixel:
      return Graphics::Sixel;
    case GraphicsChoice::Symbols:
      return Graphics::Symbols;
    case GraphicsChoice::Auto:
      break;
  }
  if (identity.in_tmux) return Graphics::Symbols;
  if (answers.answered) {
    // Kitty goes before sixel when a terminal offers both.
    if (answers.kitty) return Graphics::Kitty;
    return answers.sixel ? Graphics::Sixel : Graphics::Symbols;
  }
  // No answer in time (a slow connection): the terminals known by name.
  if (identity.term == "xterm-kitty" || identity.term == "xterm-ghostty" ||
      identity.term_program == "ghostty" || identity.term_program == "WezTerm") {
    return Graphics::Kitty;
  }
  // A prefix match, so names with a suffix such as foot-extra count too.
  if (StartsWith(identity.term, "foot") || StartsWith(identity.term, "mlterm")) {
    return Graphics::Sixel;
  }
  return Graphics::Symbols;
}

}  // namespace host::terminal
