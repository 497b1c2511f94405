#include "front_ends/terminal/graphics_probe.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <vector>

#include "front_ends/terminal/tty.h"

namespace host::terminal {
namespace {

// The kitty query: a one-pixel image that is checked, never stored (a=q), under a number of
// its own so that its answer is known.
constexpr std::string_view kKittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view kKittyQueryId = "i=31";
constexpr std::string_view kCellSizeQuery = "\x1b[16t";
constexpr std::string_view kDeviceAttributesQuery = "\x1b[c";

std::vector<int> Numbers(std::string_view parameters) {
  std::vector<int> numbers;
  while (!parameters.empty()) {
    const std::size_t end = std::min(parameters.find(';'), parameters.size());
    int value = -1;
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

std::string ProbeQueries() {
  return std::string(kKittyQuery) + std::string(kCellSizeQuery) +
         std::string(kDeviceAttributesQuery);
}

ProbeAnswers ParseProbeAnswers(std::string_view bytes) {
  ProbeAnswers answers;
  for (std::size_t at = bytes.find('\x1b'); at != std::string_view::npos;
       at = bytes.find('\x1b', at + 1)) {
    const std::string_view rest = bytes.substr(at + 1);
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
    if (end >= rest.size()) break;
    const std::string_view parameters = rest.substr(1, end - 1);
    const char final_byte = rest[end];
    if (final_byte == 'c' && StartsWith(parameters, "?")) {
      answers.answered = true;
      const std::vector<int> numbers = Numbers(parameters.substr(1));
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

ProbeAnswers ProbeTerminal(int input_fd, TerminalWriter& output,
                           std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  if (!output.Write(ProbeQueries())) return {};
  const auto deadline = Clock::now() + timeout;
  std::string received;
  ProbeAnswers answers;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    pollfd readable{input_fd, POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(readable.revents & POLLIN)) break;
    char buffer[256];
    const ssize_t count = read(input_fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    received.append(buffer, static_cast<std::size_t>(count));
    answers = ParseProbeAnswers(received);
    if (answers.answered) break;
  }
  return answers;
}

bool ShouldProbe(GraphicsChoice choice, const TerminalIdentity& identity) {
  if (choice == GraphicsChoice::Symbols) return false;
  return !(choice == GraphicsChoice::Auto && identity.in_tmux);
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
    if (answers.kitty) return Graphics::Kitty;
    return answers.sixel ? Graphics::Sixel : Graphics::Symbols;
  }
  // No answer in time (a slow connection): the terminals known by name.
  if (identity.term == "xterm-kitty" || identity.term == "xterm-ghostty" ||
      identity.term_program == "ghostty" || identity.term_program == "WezTerm") {
    return Graphics::Kitty;
  }
  if (StartsWith(identity.term, "foot") || StartsWith(identity.term, "mlterm")) {
    return Graphics::Sixel;
  }
  return Graphics::Symbols;
}

}  // namespace host::terminal
