/*
 * Turns signals into notes that ordinary code reads later. Catch installs OnSignal, which keeps
 * the first stop signal in caught_signal and writes the signals it does not drop into a pipe, one
 * byte for each; TakeSignals empties that pipe. The state belongs to the whole process, and
 * pipe_read at 0 or above means that an owner is installed, so a SignalOwner must come before
 * TerminalSignals. Dispositions that a class replaces are saved and put back by its destructor.
 * RaiseCaughtSignal comes last, as it ends the process.
 */
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "os/child_process.h"
#include "os/signal_owner.h"

namespace host {
namespace {

constexpr std::array<int, 4> kStopSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array<int, 3> kTerminalSignals = {SIGWINCH, SIGTSTP, SIGCONT};
// Signals that a refused write sends: ignored, the write fails with an error number instead.
constexpr std::array<int, 2> kWriteSignals = {SIGXFSZ, SIGPIPE};

std::atomic<int> pipe_read{-1};
std::atomic<int> pipe_write{-1};
volatile sig_atomic_t caught_signal = 0;
std::atomic<bool> game_holds_terminal{false};
// The handler can interrupt the program at nearly any point, so its loads must take no lock: the
// interrupted thread might hold it and could not let go.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

extern "C" void OnSignal(int signal, siginfo_t* info, void* /*context*/) {
  // The write below may change errno, which the interrupted code may be about to read.
  const int saved_errno = errno;
  // Typed at the terminal while the game holds it: the kernel sent it to the game too.
  const bool from_terminal = info != nullptr && info->si_code == SI_KERNEL;
  // A signal sent with kill carries SI_USER instead, so it goes on to be noted even now.
  if ((signal == SIGINT || signal == SIGQUIT) && from_terminal && game_holds_terminal.load()) {
    errno = saved_errno;
    return;
  }
  // The first one wins: a SIGTERM after a SIGINT leaves SIGINT as the signal to end by.
  if (IsStopSignal(signal) && caught_signal == 0) caught_signal = signal;
  const auto byte = static_cast<unsigned char>(signal);
  // A full pipe drops the byte: the signal is noted already, and the reader is behind anyway.
  if (write(pipe_write.load(), &byte, 1) < 0) {
  }
  errno = saved_errno;
}

void Catch(int signal, struct sigaction& saved, bool keep_ignored) {
  // Filled even when the signal is then left ignored, so the destructors can restore every entry
  // alike.
  sigaction(signal, nullptr, &saved);
  // sa_handler and sa_sigaction may share storage, so SA_SIGINFO is ruled out before sa_handler is
  // compared.
  if (keep_ignored && (saved.sa_flags & SA_SIGINFO) == 0 && saved.sa_handler == SIG_IGN) return;
  struct sigaction note {};
  note.sa_sigaction = OnSignal;
  // SA_RESTART lets an interrupted read or write carry on instead of failing with EINTR.
  note.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&note.sa_mask);
  sigaction(signal, &note, nullptr);
}

void RequireOwner(const char* what) {
  if (pipe_read.load() < 0) throw std::logic_error(std::string(what) + " needs a SignalOwner");
}

}  // namespace

struct SignalOwner::Saved {
  std::array<struct sigaction, kStopSignals.size()> actions{};
  std::array<struct sigaction, kWriteSignals.size()> write_actions{};
};
struct TerminalSignals::Saved {
  std::array<struct sigaction, kTerminalSignals.size()> actions{};
};
struct GameHoldsTerminal::Saved {
  struct sigaction interrupt {};
  struct sigaction quit {};
};

bool IsStopSignal(int signal) {
  return signal == SIGINT || signal == SIGTERM || signal == SIGHUP || signal == SIGQUIT;
}

SignalOwner::SignalOwner() {
  if (pipe_read.load() >= 0) throw std::logic_error("one SignalOwner at a time");
  int ends[2] = {-1, -1};
  // O_NONBLOCK serves both ends: OnSignal cannot hang on a full pipe, and TakeSignals can stop at
  // an empty one.
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::runtime_error(std::string("cannot make a pipe for signals: ") +
                             std::strerror(errno));
  }
  // The pipe and the flags are set before Catch installs the handler, which may run at once.
  pipe_write = ends[1];
  pipe_read = ends[0];
  caught_signal = 0;
  game_holds_terminal = false;
  saved_ = std::make_unique<Saved>();
  for (std::size_t i = 0; i < kStopSignals.size(); ++i)
    Catch(kStopSignals[i], saved_->actions[i], true);
  // Saved first, as WriteFailuresAsErrors replaces them and keeps no copy.
  for (std::size_t i = 0; i < kWriteSignals.size(); ++i)
    sigaction(kWriteSignals[i], nullptr, &saved_->write_actions[i]);
  WriteFailuresAsErrors();
}

SignalOwner::~SignalOwner() {
  // The handlers go before the pipe, so that a late signal does not write to a closed descriptor.
  // caught_signal is left as it is, for RaiseCaughtSignal.
  for (std::size_t i = 0; i < kStopSignals.size(); ++i)
    sigaction(kStopSignals[i], &saved_->actions[i], nullptr);
  for (std::size_t i = 0; i < kWriteSignals.size(); ++i)
    sigaction(kWriteSignals[i], &saved_->write_actions[i], nullptr);
  close(pipe_read.exchange(-1));
  close(pipe_write.exchange(-1));
}

int SignalDescriptor() {
  return pipe_read.load();
}

std::vector<int> TakeSignals() {
  std::vector<int> arrived;
  const int fd = pipe_read.load();
  if (fd < 0) return arrived;
  unsigned char bytes[64];
  for (;;) {
    // Reads until the pipe is empty, or a front end watching it would wake again at once for the
    // rest.
    const ssize_t count = read(fd, bytes, sizeof bytes);
    if (count <= 0) {
      if (count < 0 && errno == EINTR) continue;
      break;
    }
    arrived.insert(arrived.end(), bytes, bytes + count);
  }
  return arrived;
}

int CaughtStopSignal() {
  return caught_signal;
}

void RaiseCaughtSignal() {
  const int signal = caught_signal;
  if (signal == 0) return;
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  // With the default action back, raise ends the process and its parent sees which signal did it.
  sigaction(signal, &default_action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  // A blocked signal would only stay pending, and raise would return.
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
}

TerminalSignals::TerminalSignals() : saved_(std::make_unique<Saved>()) {
  // Checked before any disposition changes, because a constructor that throws runs no destructor.
  RequireOwner("TerminalSignals");
  for (std::size_t i = 0; i < kTerminalSignals.size(); ++i)
    Catch(kTerminalSignals[i], saved_->actions[i], false);
}

TerminalSignals::~TerminalSignals() {
  for (std::size_t i = 0; i < kTerminalSignals.size(); ++i)
    sigaction(kTerminalSignals[i], &saved_->actions[i], nullptr);
}

GameHoldsTerminal::GameHoldsTerminal() {
  // With an owner OnSignal stays in place and consults the flag. saved_ then stays null, which
  // tells the destructor what to undo.
  if (pipe_read.load() >= 0) {
    game_holds_terminal = true;
    return;
  }
  saved_ = std::make_unique<Saved>();
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &saved_->interrupt);
  sigaction(SIGQUIT, &ignore, &saved_->quit);
}

GameHoldsTerminal::~GameHoldsTerminal() {
  if (!saved_) {
    game_holds_terminal = false;
    return;
  }
  sigaction(SIGINT, &saved_->interrupt, nullptr);
  sigaction(SIGQUIT, &saved_->quit, nullptr);
}

bool GameHoldsTheTerminal() {
  return game_holds_terminal.load();
}

void WriteFailuresAsErrors() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (const int signal : kWriteSignals) sigaction(signal, &ignore, nullptr);
}

}  // namespace host
