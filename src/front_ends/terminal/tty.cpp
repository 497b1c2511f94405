#include "front_ends/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace host::terminal {

std::optional<std::string> WhyNoTerminal() {
  if (isatty(STDIN_FILENO) != 1) return "no terminal: standard input is not a terminal";
  if (isatty(STDOUT_FILENO) != 1) return "no terminal: standard output is not a terminal";
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    return "no terminal type: TERM is not set (set it to your terminal's, e.g. TERM=xterm)";
  }
  if (std::strcmp(term, "dumb") == 0) {
    return "the terminal type TERM=dumb cannot place text or show colours (set TERM to your "
           "terminal's, e.g. TERM=xterm)";
  }
  return std::nullopt;
}

TerminalModes::TerminalModes(int fd) : fd_(fd) {
  if (tcgetattr(fd_, &saved_) != 0) {
    throw std::runtime_error(std::string("cannot take the terminal's modes: ") +
                             std::strerror(errno));
  }
}

TerminalModes::~TerminalModes() {
  Restore();
}

void TerminalModes::EnterRaw() {
  termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  while (tcsetattr(fd_, TCSADRAIN, &raw) != 0 && errno == EINTR) {
  }
  raw_ = true;
}

void TerminalModes::Restore() {
  while (tcsetattr(fd_, TCSADRAIN, &saved_) != 0 && errno == EINTR) {
  }
  raw_ = false;
}

std::optional<TerminalSize> QueryTerminalSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return std::nullopt;
  }
  return TerminalSize{size.ws_col, size.ws_row};
}

PixelSize QueryPixelSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_xpixel, size.ws_ypixel};
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd writable{fd, POLLOUT, 0};
        poll(&writable, 1, 100);
        continue;
      }
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace host::terminal
