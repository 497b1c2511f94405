/*
 * Starts programs with posix_spawn, polls for their end, and ends them by SIGTERM, then SIGKILL. A
 * ChildProcess owns one pid; -1 means there is nothing left to signal or wait for, and moving,
 * waiting and ending all keep to that. InterruptShield changes how the launcher itself takes the
 * terminal's signals, while Spawn resets them for the child, so a child started under the shield
 * still gets them.
 */
#include "host/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "host/stop_signals.h"

extern char** environ;

namespace host {
namespace {

// posix_spawn's attributes and file actions, released however the spawn goes.
class SpawnSettings {
 public:
  SpawnSettings() {
    posix_spawnattr_init(&attributes_);
    posix_spawn_file_actions_init(&actions_);
  }
  ~SpawnSettings() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;
  posix_spawnattr_t* attributes() { return &attributes_; }
  posix_spawn_file_actions_t* actions() { return &actions_; }

 private:
  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
};

// The pointers lead into `strings`, which must stay alive and unchanged while they are used. The
// null at the end is how posix_spawn finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// How long EndNow lets a program react to SIGTERM before SIGKILL.
constexpr std::chrono::seconds kEndGrace{2};

}  // namespace

std::variant<ChildProcess, int> ChildProcess::Spawn(const SpawnRequest& request) {
  SpawnSettings settings;
  // The child gets the terminal's interrupt keys back, whatever the launcher does with them.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(settings.attributes(), &defaults);
  sigset_t no_mask;
  sigemptyset(&no_mask);
  posix_spawnattr_setsigmask(settings.attributes(), &no_mask);
  // Without these flags posix_spawn disregards both signal sets.
  posix_spawnattr_setflags(settings.attributes(), POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  const std::string directory = request.working_directory.string();
  // The directory changes in the child alone, before the output file is opened and the program
  // run.
  if (const int error = posix_spawn_file_actions_addchdir_np(settings.actions(), directory.c_str());
      error != 0) {
    return error;
  }
  std::string output;
  if (request.output_file) {
    output = request.output_file->string();
    posix_spawn_file_actions_addopen(settings.actions(), STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // After the open, so that both streams share one file position and neither overwrites the
    // other.
    posix_spawn_file_actions_adddup2(settings.actions(), STDOUT_FILENO, STDERR_FILENO);
  }

  std::vector<std::string> argv = request.argv;
  std::vector<std::string> environment = request.environment;
  auto argv_pointers = Pointers(argv);
  auto environment_pointers = Pointers(environment);
  const std::string program = request.program.string();
  pid_t pid = -1;
  // posix_spawn, not posix_spawnp: the file named is the file run, whatever PATH holds.
  const int error = posix_spawn(&pid, program.c_str(), settings.actions(), settings.attributes(),
                                argv_pointers.data(), environment_pointers.data());
  // posix_spawn returns its error number; errno is not what to read here.
  if (error != 0) return error;
  return ChildProcess(pid);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept : pid_(other.pid_) {
  // Otherwise the moved-from object's destructor would end the child.
  other.pid_ = -1;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    // The child held so far is ended first, which can block for about kEndGrace.
    EndNow();
    pid_ = other.pid_;
    other.pid_ = -1;
  }
  return *this;
}

ChildProcess::~ChildProcess() {
  EndNow();
}

std::optional<ProcessEnd> ChildProcess::WaitForEnd(std::chrono::microseconds max_wait) {
  // Nothing to wait for: this returns at once, whatever `max_wait` is.
  if (pid_ < 0) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + max_wait;
  for (;;) {
    int status = 0;
    // Asked before the deadline is looked at, so a `max_wait` of zero is a plain poll.
    const pid_t waited = waitpid(pid_, &status, WNOHANG);
    if (waited == pid_) {
      // Once reaped, the number may go to another process, so EndNow must not signal it.
      pid_ = -1;
      if (WIFSIGNALED(status)) return ProcessEnd{0, WTERMSIG(status)};
      return ProcessEnd{WEXITSTATUS(status), 0};
    }
    if (waited < 0 && errno != EINTR) {
      pid_ = -1;  // not our child any more; nothing to report but an ending
      return ProcessEnd{0, 0};
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void ChildProcess::EndNow() {
  if (pid_ < 0) return;
  kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + kEndGrace;
  // WaitForEnd sets pid_ to -1 when the child ends, and its result is dropped here.
  while (pid_ >= 0 && !WaitForEnd(std::chrono::milliseconds(50))) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      // SIGKILL cannot be caught, so this wait has no limit; it also reaps the child.
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides) {
  std::vector<std::string> environment;
  const auto overridden = [&](std::string_view entry) {
    for (const std::string& o : overrides) {
      // The '=' is part of the comparison: "TERM=x" gives "TERM=", which replaces TERM but leaves
      // TERMINFO alone.
      const std::string_view name = std::string_view(o).substr(0, o.find('=') + 1);
      if (entry.starts_with(name)) return true;
    }
    return false;
  };
  for (char** e = environ; *e != nullptr; ++e) {
    if (!overridden(*e)) environment.emplace_back(*e);
  }
  environment.insert(environment.end(), overrides.begin(), overrides.end());
  return environment;
}

InterruptShield::InterruptShield() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // When this returns true, SIGINT's action stays untouched and saved_interrupt_ is never filled,
  // so the destructor must take the same branch.
  interrupts_left_to_stop_signals_ = LeaveTerminalInterruptsToChild(true);
  if (!interrupts_left_to_stop_signals_) sigaction(SIGINT, &ignore, &saved_interrupt_);
  sigaction(SIGQUIT, &ignore, &saved_quit_);
}

InterruptShield::~InterruptShield() {
  if (interrupts_left_to_stop_signals_) {
    LeaveTerminalInterruptsToChild(false);
  } else {
    sigaction(SIGINT, &saved_interrupt_, nullptr);
  }
  sigaction(SIGQUIT, &saved_quit_, nullptr);
}

std::string DescribeSignal(int signal) {
  const char* name = strsignal(signal);
  return "signal " + std::to_string(signal) +
         (name != nullptr ? std::string(" (") + name + ")" : "");
}

}  // namespace host
