/*
 * Judges whether the standard streams and TERM can serve as a terminal, puts the terminal into raw
 * mode and back, measures it and writes bytes to it. EnterRaw copies the saved modes into
 * raw_terminal and then raises terminal_is_raw; the failure handler uses both through
 * GiveRawTerminalBack, so the flag must be down while the copy changes. TerminalWriter watches for
 * signals while it waits for room, and keeps the signals it took and the news of a cut-short write
 * until its owner asks for them.
 */
#include "front_ends/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "frame/message_text.h"
#include "frame/translation.h"
#include "os/signal_owner.h"

namespace host::terminal {

// The environment and the terminfo lookup come in as functions, so the guess depends on its
// arguments alone. An empty term in the answer means that no value of TERM would help; an empty
// name means that no sign was found.
LikelyTerminal GuessTerminal(const std::function<const char*(const char*)>& variable,
                             std::string_view device,
                             const std::function<bool(std::string_view)>& has_entry) {
  const auto set = [&](const char* name) {
    const char* value = variable(name);
    return value != nullptr && *value != '\0';
  };
  const auto is = [&](const char* name, std::string_view value) {
    const char* actual = variable(name);
    return actual != nullptr && value == actual;
  };
  if (set("INSIDE_EMACS")) return {"", "Emacs"};
  // The terminal's own variables, then its program's name, then where it runs.
  struct Sign {
    bool found;
    const char* term;
    const char* name;
  };
  // The first sign found wins, so the order of the rows is their precedence. For the Linux
  // console, "/dev/tty" is 8 characters and only digits may follow: /dev/tty3 matches, /dev/ttyS0
  // and plain /dev/tty do not.
  const Sign signs[] = {
      {set("KITTY_WINDOW_ID"), "xterm-kitty", "kitty"},
      {is("TERM_PROGRAM", "ghostty"), "xterm-ghostty", "Ghostty"},
      {is("TERM_PROGRAM", "WezTerm"), "wezterm", "WezTerm"},
      {set("ALACRITTY_WINDOW_ID") || set("ALACRITTY_SOCKET"), "alacritty", "Alacritty"},
      {set("KONSOLE_VERSION"), "konsole-256color", "Konsole"},
      {set("VTE_VERSION"), "xterm-256color",
       N_("a terminal of the VTE kind (GNOME Terminal, say)")},
      {set("WT_SESSION"), "xterm-256color", "Windows Terminal"},
      {is("TERM_PROGRAM", "iTerm.app"), "xterm-256color", "iTerm2"},
      {is("TERM_PROGRAM", "Apple_Terminal"), "xterm-256color", "Terminal"},
      {is("TERM_PROGRAM", "vscode"), "xterm-256color", N_("the terminal of Visual Studio Code")},
      {set("TMUX"), "tmux-256color", "tmux"},
      {set("STY"), "screen-256color", "GNU screen"},
      {device.starts_with("/dev/tty") && device.size() > 8 &&
           std::all_of(device.begin() + 8, device.end(),
                       [](char c) { return c >= '0' && c <= '9'; }),
       "linux", N_("the Linux console")},
      {set("XTERM_VERSION"), "xterm-256color", "xterm"},
  };
  for (const Sign& sign : signs) {
    if (!sign.found) continue;
    // A terminal known by its sign may still lack a terminfo entry on this machine; the advice
    // then falls back to the common xterm-256color.
    return {has_entry(sign.term) ? sign.term : "xterm-256color", sign.name};
  }
  return {"xterm-256color", ""};
}

namespace {

// Whether the terminfo database here has an entry `name`, where ncurses looks.
bool HasTerminfoEntry(std::string_view name) {
  if (name.empty()) return false;
  std::vector<std::string> folders;
  if (const char* own = std::getenv("TERMINFO")) folders.emplace_back(own);
  if (const char* home = std::getenv("HOME")) folders.push_back(std::string(home) + "/.terminfo");
  if (const char* dirs = std::getenv("TERMINFO_DIRS")) {
    for (std::string_view rest = dirs; !rest.empty();) {
      // Without a further colon find gives npos, which min turns into the end of the text. The
      // same bound two lines on keeps remove_prefix within the text, and empty parts, as in
      // "a::b", are skipped.
      const std::size_t end = std::min(rest.find(':'), rest.size());
      if (end > 0) folders.emplace_back(rest.substr(0, end));
      rest.remove_prefix(std::min(end + 1, rest.size()));
    }
  }
  for (const char* folder : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    folders.emplace_back(folder);
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  // Unsigned, so that a byte above 127 cannot give a negative index into kDigits. For "xterm" the
  // letter x is 0x78, and the folders tried are "x" and "78".
  const auto first = static_cast<unsigned char>(name[0]);
  for (const std::string& folder : folders) {
    // By the first letter, or by its number in hex (macOS and some builds).
    for (const std::string& letter :
         {std::string(1, name[0]), std::string{kDigits[first >> 4], kDigits[first & 0x0F]}}) {
      std::string path = folder;
      path += '/';
      path += letter;
      path += '/';
      path += name;
      if (access(path.c_str(), R_OK) == 0) {
        return true;
      }
    }
  }
  return false;
}

// What to set TERM to, in the words of a message.
std::string Advice() {
  const char* device = ttyname(STDOUT_FILENO);
  const LikelyTerminal likely = GuessTerminal([](const char* name) { return std::getenv(name); },
                                              device != nullptr ? device : "", HasTerminfoEntry);
  if (likely.term.empty()) {
    // The table only marks some names for translation with N_; they are looked up here, where the
    // message is made.
    return MessageText(_("the shell buffer of %s shows no screens: run the launcher in a terminal "
                         "(M-x term, or a terminal window)"),
                       _(likely.name.c_str()));
  }
  if (likely.name.empty()) {
    return MessageText(_("set TERM to your terminal's; most take TERM=%s"), likely.term.c_str());
  }
  return MessageText(_("this looks like %s: set TERM=%s"), _(likely.name.c_str()),
                     likely.term.c_str());
}

}  // namespace

// The streams are checked before TERM, so by the time Advice asks for the name of standard
// output's device, that is known to be a terminal.
std::optional<std::string> WhyNoTerminal() {
  if (isatty(STDIN_FILENO) != 1) return _("no terminal: standard input is not a terminal");
  if (isatty(STDOUT_FILENO) != 1) return _("no terminal: standard output is not a terminal");
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    return MessageText(_("no terminal type: TERM is not set (%s)"), Advice().c_str());
  }
  if (std::strcmp(term, "dumb") == 0) {
    return MessageText(_("the terminal type TERM=dumb cannot place text or show colours (%s)"),
                       Advice().c_str());
  }
  return std::nullopt;
}

namespace {

// The terminal to give back when the process ends at once: what the last raw TerminalModes saved.
// Written only outside the handler, and only while the handler is kept from running on it.
struct RawTerminal {
  int fd = -1;
  int output_fd = -1;
  termios saved{};
};
RawTerminal raw_terminal;
// While this is 0, GiveRawTerminalBack returns without reading raw_terminal, which a signal could
// otherwise catch half written. A volatile sig_atomic_t is a type that a handler may share with
// the code it interrupts.
volatile sig_atomic_t terminal_is_raw = 0;

constexpr int kFailureSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
// Runs parallel to kFailureSignals: the action at an index belongs to the signal at the same
// index.
struct sigaction previous_actions[std::size(kFailureSignals)];

// Gives the terminal back, then lets the failure go on as it would have: the handler that was
// there before (a sanitizer's, or the default) takes it.
extern "C" void GiveBackOnFailure(int signal, siginfo_t* info, void* /*context*/) {
  // Comes first, because the earlier action, once put back, may end the process.
  GiveRawTerminalBack();
  for (std::size_t i = 0; i < std::size(kFailureSignals); ++i) {
    if (kFailureSignals[i] == signal) sigaction(signal, &previous_actions[i], nullptr);
  }
  // A fault comes again as the instruction is retried; a signal that was sent is sent again.
  if (info == nullptr || info->si_code <= 0) raise(signal);
}

void WatchForFailures() {
  // Only the first call installs the handler. A second would save GiveBackOnFailure as its own
  // previous action, and a failure would then come back to it without end.
  static bool watching = false;
  if (watching) return;
  watching = true;
  struct sigaction give_back {};
  give_back.sa_sigaction = GiveBackOnFailure;
  // SA_NODEFER leaves the signal unblocked inside the handler, so that raise reaches the restored
  // action at once; SA_SIGINFO brings the si_code that tells a fault from a sent signal.
  give_back.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&give_back.sa_mask);
  for (std::size_t i = 0; i < std::size(kFailureSignals); ++i) {
    sigaction(kFailureSignals[i], &give_back, &previous_actions[i]);
  }
}

}  // namespace

// Runs inside a signal handler, so it keeps to calls allowed there, tcsetattr and write, and
// allocates nothing. The flag goes down first, so a second failure on the way does not start it
// again.
void GiveRawTerminalBack() {
  if (terminal_is_raw == 0) return;
  terminal_is_raw = 0;
  tcsetattr(raw_terminal.fd, TCSANOW, &raw_terminal.saved);
  if (raw_terminal.output_fd >= 0) {
    static constexpr char kPlain[] = "\x1b[0m\x1b[?25h\r\n";
    [[maybe_unused]] const ssize_t written =
        write(raw_terminal.output_fd, kPlain, sizeof kPlain - 1);
  }
}

// Saves the modes before anything changes them. If that fails the constructor throws, the
// destructor does not run, and Restore never sets modes that were not read.
TerminalModes::TerminalModes(int fd, int output_fd) : fd_(fd), output_fd_(output_fd) {
  if (tcgetattr(fd_, &saved_) != 0) {
    throw std::runtime_error(
        MessageText(_("cannot take the terminal's modes: %s"), std::strerror(errno)));
  }
}

TerminalModes::~TerminalModes() {
  Restore();
}

void TerminalModes::EnterRaw() {
  // Built from the saved modes, not the current ones, so entering again after a Restore gives the
  // same result.
  termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  // Without ISIG, Ctrl+C arrives as byte 3 instead of a signal; without ICANON, keys arrive before
  // Enter is pressed. ICRNL, cleared above, would turn Enter's 13 into 10.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // A blocking read returns as soon as one byte is there, with no timer.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Lowered before raw_terminal is overwritten and raised again only after the modes are set, so
  // the handler never works from a half-written copy.
  terminal_is_raw = 0;
  raw_terminal = {fd_, output_fd_, saved_};
  WatchForFailures();
  while (tcsetattr(fd_, TCSANOW, &raw) != 0 && errno == EINTR) {
  }
  raw_ = true;
  terminal_is_raw = 1;
}

// Does not ask raw_: the destructor sets the saved modes again even after an explicit call. Only
// an interrupted call is retried.
void TerminalModes::Restore() {
  terminal_is_raw = 0;
  while (tcsetattr(fd_, TCSANOW, &saved_) != 0 && errno == EINTR) {
  }
  raw_ = false;
}

void TerminalModes::DropPendingOutput() {
  tcflush(fd_, TCOFLUSH);
}

std::optional<TerminalSize> QueryTerminalSize(int fd) {
  winsize size{};
  // A size of 0 means that the terminal has not told its size, so the caller gets nothing rather
  // than an empty screen.
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return std::nullopt;
  }
  return TerminalSize{std::min<int>(size.ws_col, kMostCells),
                      std::min<int>(size.ws_row, kMostCells)};
}

// Passes on the kernel's figures as they are, zeros included, with no upper limit as in
// QueryTerminalSize.
PixelSize QueryPixelSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_xpixel, size.ws_ypixel, size.ws_col, size.ws_row};
}

// O_NONBLOCK belongs to the open file description, which the shell and child processes may share;
// setting it on fd would change their reads and writes too. Opening the terminal anew gives a
// description whose flags are its own. The result is -1 if that fails; otherwise the caller must
// close it.
int OpenOwnDescription(int fd, bool read) {
  const int flags = (read ? O_RDWR : O_WRONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // The terminal itself, through the process's link to it, else by its name.
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  int own = open(link.c_str(), flags);
  if (own < 0) {
    if (const char* name = ttyname(fd)) own = open(name, flags);
  }
  if (own >= 0 && isatty(own) != 1) {
    close(own);
    own = -1;
  }
  return own;
}

OwnedDescriptor::~OwnedDescriptor() {
  if (fd_ >= 0) close(fd_);
}

TerminalWriter::TerminalWriter(int fd) : fd_(fd), own_(OpenOwnDescription(fd, false)) {}

TerminalWriter::~TerminalWriter() {
  if (own_ >= 0) close(own_);
}

bool TerminalWriter::Write(std::string_view bytes) {
  const bool own = own_ >= 0;
  const int fd = own ? own_ : fd_;
  // A description that blocks is written only once the terminal has room, a piece at a time.
  constexpr std::size_t kPiece = 256;
  // On its own non-blocking description a write is simply tried, and waits only after EAGAIN. On
  // the borrowed one it polls before every piece, since a write without room could block with stop
  // signals unseen.
  bool wait_first = !own;
  while (!bytes.empty()) {
    if (wait_first) {
      if (CaughtStopSignal() != 0) break;  // the run is being stopped: no more waiting
      pollfd watched[2] = {{fd, POLLOUT, 0}, {SignalDescriptor(), POLLIN, 0}};
      // After EINTR both revents are still 0 from the initialiser, so the loop comes round and
      // looks for a stop signal again.
      if (poll(watched, 2, -1) < 0 && errno != EINTR) break;
      if (watched[1].revents & POLLIN) {
        // Taking the signals removes them from the queue, so they are kept for the owner to fetch
        // with TakeSignals. The host:: is needed because the member of the same name hides the
        // function.
        const std::vector<int> arrived = host::TakeSignals();
        signals_.insert(signals_.end(), arrived.begin(), arrived.end());
      }
      if (watched[0].revents & (POLLERR | POLLHUP | POLLNVAL)) break;  // closed
      if (!(watched[0].revents & POLLOUT)) continue;
    }
    const ssize_t written =
        write(fd, bytes.data(), own ? bytes.size() : std::min(bytes.size(), kPiece));
    if (written > 0) {
      // A write may take only part of the bytes; the rest goes round again.
      bytes.remove_prefix(static_cast<std::size_t>(written));
      wait_first = !own;
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      wait_first = true;
      continue;
    }
    break;  // closed
  }
  if (bytes.empty()) return true;
  // Stays set through later successful writes until TakeCutShort reads and clears it, so the owner
  // can still learn that the screen may be incomplete.
  cut_short_ = true;
  return false;
}

std::vector<int> TerminalWriter::TakeSignals() {
  return std::exchange(signals_, {});
}

bool TerminalWriter::TakeCutShort() {
  return std::exchange(cut_short_, false);
}

// The plain counterpart of TerminalWriter::Write: it does not look at stop signals, and gives up
// silently on an error other than an interruption or a full terminal.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd writable{fd, POLLOUT, 0};
        // The result is not needed: the write is tried again once there is room, or after 100 ms
        // at the latest.
        poll(&writable, 1, 100);
        continue;
      }
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace host::terminal
