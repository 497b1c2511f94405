#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <utility>

#include "os/child_process.h"

extern char** environ;

namespace host {
namespace {

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

constexpr std::chrono::seconds kEndGrace{2};

// The signals that the program gets as their defaults, whatever the launcher does with them: the
// terminal's keys and job control are the program's while it runs.
constexpr std::array kChildDefaults = {SIGINT,  SIGQUIT, SIGPIPE, SIGXFSZ,
                                       SIGTSTP, SIGTTIN, SIGTTOU};
// What the keeper lets pass it by: it ends only when the launcher has gone.
constexpr std::array kKeeperIgnores = {SIGINT,  SIGQUIT, SIGTERM, SIGHUP,  SIGTSTP, SIGTTIN,
                                       SIGTTOU, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGWINCH};

// The launcher's terminal, when it is in the terminal's foreground: it is handed to the program.
int ForegroundTerminal() {
  return isatty(STDIN_FILENO) == 1 && tcgetpgrp(STDIN_FILENO) == getpgrp() ? STDIN_FILENO : -1;
}

// All signals blocked while it lives, so that no handler of the launcher runs in a child before
// it has set up its own signals.
class AllSignalsBlocked {
 public:
  AllSignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &saved_);
  }
  ~AllSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  AllSignalsBlocked(const AllSignalsBlocked&) = delete;
  AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

 private:
  sigset_t saved_{};
};

void SetDisposition(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

void Pause(std::chrono::milliseconds time) {
  const timespec wait{0, static_cast<long>(std::chrono::nanoseconds(time).count())};
  nanosleep(&wait, nullptr);
}

// A descriptor that becomes readable when process `pid` ends, so that a wait for it wakes at
// its end instead of at the next turn of a polling loop; -1 where the kernel has none.
int ProcessEndDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

// Waits up to `time` for process `pid`, a child, to end; it is not reaped. Without a descriptor
// for its end, the wait is a plain pause of at most 1 ms.
void AwaitEnd(pid_t pid, int& end_fd, std::chrono::microseconds time) {
  if (time <= std::chrono::microseconds::zero()) return;
  if (end_fd < 0) end_fd = ProcessEndDescriptor(pid);
  if (end_fd < 0) {
    const timespec wait{0, static_cast<long>(std::min<std::int64_t>(time.count(), 1000) * 1000)};
    nanosleep(&wait, nullptr);
    return;
  }
  pollfd ended{end_fd, POLLIN, 0};
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(time).count();
  poll(&ended, 1, static_cast<int>(std::min<std::int64_t>(ms, 60'000)));
}

void CloseDescriptor(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Keepers that have been told to end and are not reaped yet.
std::vector<pid_t>& KeepersToReap() {
  static std::vector<pid_t> keepers;
  return keepers;
}

void ReapKeepers() {
  auto& keepers = KeepersToReap();
  std::erase_if(keepers, [](pid_t keeper) {
    const pid_t waited = waitpid(keeper, nullptr, WNOHANG);
    return waited == keeper || (waited < 0 && errno == ECHILD);
  });
}

// Whether anything of process group `group` is left; reaps what of it has ended and is the
// launcher's to reap (the launcher takes in the orphans of its children).
bool GroupLeft(pid_t group) {
  while (waitpid(-group, nullptr, WNOHANG) > 0) {
  }
  return kill(-group, 0) == 0 || errno == EPERM;
}

// The body of the keeper, in the forked process: only calls that are safe after fork() in a
// program with threads. `launcher` is the read end of a pipe whose write end only the launcher
// holds; it ends (reads as end of file) when the launcher goes, however it goes.
[[noreturn]] void Keep(int launcher, pid_t group) {
  for (const int signal_number : kKeeperIgnores) SetDisposition(signal_number, SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  pthread_sigmask(SIG_SETMASK, &none, nullptr);
  if (launcher != STDIN_FILENO) {
    dup2(launcher, STDIN_FILENO);
  }
  close_range(STDERR_FILENO + 1, ~0U, 0);
  close(STDOUT_FILENO);
  close(STDERR_FILENO);
  [[maybe_unused]] const int at_root = chdir("/");
  char byte = 0;
  while (read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
  }
  kill(-group, SIGTERM);
  kill(-group, SIGCONT);
  for (int waited_ms = 0; waited_ms < 2000; waited_ms += 20) {
    if (kill(-group, 0) != 0 && errno == ESRCH) _exit(0);
    Pause(std::chrono::milliseconds(20));
  }
  kill(-group, SIGKILL);
  _exit(0);
}

[[noreturn]] void Fail(int report) {
  const int error = errno;
  [[maybe_unused]] const ssize_t written = write(report, &error, sizeof error);
  _exit(127);
}

// The body of the program's process between fork() and exec(). Reports the error number of a
// failure on `report` and ends.
[[noreturn]] void StartProgram(const char* program, char* const* argv, char* const* envp,
                               const char* directory, const char* output, int terminal,
                               pid_t launcher, int report) {
  setpgid(0, 0);
  // With every signal blocked, a process in the background may take the terminal.
  if (terminal >= 0) tcsetpgrp(terminal, getpid());
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != launcher) _exit(127);  // the launcher has gone already
  if (chdir(directory) != 0) Fail(report);
  if (output != nullptr) {
    const int fd = open(output, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0 || dup2(fd, STDERR_FILENO) < 0) Fail(report);
  }
  for (const int signal_number : kChildDefaults) SetDisposition(signal_number, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  pthread_sigmask(SIG_SETMASK, &none, nullptr);
  execve(program, argv, envp);
  Fail(report);
}

}  // namespace

// The running program and what the launcher holds for it.
struct ChildProcess::Process {
  Process() = default;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process() { EndNow(); }

  std::optional<ProcessEnd> WaitForEnd(std::chrono::microseconds max_wait);
  // The terminal `terminal` (-1 for none) to the program's group, its modes kept to give back.
  void HandTerminal(int terminal);
  void EndNow();
  // The program has been waited for: the terminal comes back, the rest of its group is ended.
  void Finish();
  // Stopped from the terminal (Ctrl+Z): the launcher stops too, for its shell, and when it is
  // continued the program is given the terminal again and continued.
  void StopAlong();

  pid_t pid_ = -1;            // the program and its process group; -1 once it has been waited for
  pid_t group_ = -1;          // its process group, until everything in it has ended
  int terminal_ = -1;         // the terminal handed to the group, or -1
  termios terminal_modes_{};  // its modes as the program got them, given back when it ends
  int keeper_fd_ = -1;        // the keeper ends the group when this closes
  pid_t keeper_ = -1;
  int end_fd_ = -1;  // readable once the program has ended (a pidfd), opened at the first wait
  struct sigaction saved_terminal_output_ {};  // SIGTTOU, ignored while the group has the terminal
};

std::variant<ChildProcess, int> ChildProcess::Spawn(const SpawnRequest& request) {
  // Orphans of the program (what it started and left behind as it ended) come to the launcher,
  // which can then wait for them as it ends the program's group.
  static const bool subreaper = prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
  (void)subreaper;
  ReapKeepers();

  std::vector<std::string> argv = request.argv;
  std::vector<std::string> environment = request.environment;
  auto argv_pointers = Pointers(argv);
  auto environment_pointers = Pointers(environment);
  const std::string program = request.program.string();
  const std::string directory = request.working_directory.string();
  const std::string output = request.output_file ? request.output_file->string() : "";
  const int terminal = request.terminal_later ? -1 : ForegroundTerminal();
  const pid_t launcher = getpid();

  int report[2] = {-1, -1};
  if (pipe2(report, O_CLOEXEC) != 0) return errno;
  int keeper[2] = {-1, -1};
  if (pipe2(keeper, O_CLOEXEC) != 0) {
    const int error = errno;
    close(report[0]);
    close(report[1]);
    return error;
  }

  ChildProcess child;
  child.process_ = std::make_unique<Process>();
  {
    const AllSignalsBlocked blocked;
    // posix_spawn cannot set the parent-death signal: fork and exec by hand, with everything
    // the child needs prepared before.
    const pid_t pid = fork();
    if (pid == 0) {
      StartProgram(program.c_str(), argv_pointers.data(), environment_pointers.data(),
                   directory.c_str(), request.output_file ? output.c_str() : nullptr,
                   request.terminal_later ? -1 : terminal, launcher, report[1]);
    }
    const int fork_error = errno;
    close(report[1]);
    if (pid < 0) {
      close(report[0]);
      close(keeper[0]);
      close(keeper[1]);
      return fork_error;
    }
    // Also here, so that the group and the terminal are the child's whichever runs first.
    setpgid(pid, pid);
    child.process_->pid_ = pid;
    child.process_->group_ = pid;
    child.process_->HandTerminal(terminal);
    const pid_t keeper_pid = fork();
    if (keeper_pid == 0) Keep(keeper[0], pid);
    close(keeper[0]);
    if (keeper_pid > 0) {
      child.process_->keeper_ = keeper_pid;
      child.process_->keeper_fd_ = keeper[1];
    } else {
      close(keeper[1]);
    }
  }

  int error = 0;
  ssize_t got = 0;
  while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (got == static_cast<ssize_t>(sizeof error)) {
    // It did not start: its group is ended, the terminal given back (the destructor).
    return error;
  }
  return child;
}

ChildProcess::ChildProcess() = default;
ChildProcess::ChildProcess(ChildProcess&& other) noexcept = default;
// The program this one held is ended first, as its Process goes.
ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept = default;
ChildProcess::~ChildProcess() = default;

std::optional<ProcessEnd> ChildProcess::WaitForEnd(std::chrono::microseconds max_wait) {
  return process_ ? process_->WaitForEnd(max_wait) : std::nullopt;
}

void ChildProcess::HandTerminal() {
  if (process_) process_->HandTerminal(ForegroundTerminal());
}

bool ChildProcess::HoldsTerminal() const {
  return process_ && process_->terminal_ >= 0;
}

void ChildProcess::Process::HandTerminal(int terminal) {
  if (terminal < 0 || terminal_ >= 0 || group_ < 0) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGTTOU, &ignore, &saved_terminal_output_);
  terminal_ = terminal;
  tcgetattr(terminal, &terminal_modes_);
  tcsetpgrp(terminal, group_);
}

std::optional<ProcessEnd> ChildProcess::Process::WaitForEnd(std::chrono::microseconds max_wait) {
  if (pid_ < 0) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + max_wait;
  for (;;) {
    int status = 0;
    const pid_t waited = waitpid(pid_, &status, WNOHANG | WUNTRACED);
    if (waited == pid_ && WIFSTOPPED(status)) {
      const int stop = WSTOPSIG(status);
      if (stop == SIGTSTP || stop == SIGTTIN || stop == SIGTTOU) StopAlong();
      continue;
    }
    if (waited == pid_) {
      pid_ = -1;
      Finish();
      if (WIFSIGNALED(status)) return ProcessEnd{0, WTERMSIG(status)};
      return ProcessEnd{WEXITSTATUS(status), 0};
    }
    if (waited < 0 && errno != EINTR) {
      pid_ = -1;  // not our child any more; nothing to report but an ending
      Finish();
      return ProcessEnd{0, 0};
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return std::nullopt;
    // A stop (job control) is seen when the wait is over, at the latest.
    AwaitEnd(pid_, end_fd_, std::chrono::ceil<std::chrono::microseconds>(deadline - now));
  }
}

void ChildProcess::Process::StopAlong() {
  if (terminal_ < 0) return;
  tcsetpgrp(terminal_, getpgrp());
  raise(SIGSTOP);
  // Continued by the shell, which gave the terminal back to the launcher.
  tcsetpgrp(terminal_, group_);
  kill(-group_, SIGCONT);
}

void ChildProcess::Process::EndNow() {
  if (pid_ >= 0) {
    kill(-group_, SIGTERM);
    kill(-group_, SIGCONT);  // a stopped program could not act on it
    const auto deadline = std::chrono::steady_clock::now() + kEndGrace;
    while (pid_ >= 0 && !WaitForEnd(std::chrono::milliseconds(50))) {
      if (std::chrono::steady_clock::now() >= deadline) {
        kill(-group_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
      }
    }
  }
  Finish();
}

void ChildProcess::Process::Finish() {
  CloseDescriptor(end_fd_);
  if (terminal_ >= 0) {
    tcsetpgrp(terminal_, getpgrp());
    // Whatever the program did to the terminal's modes (raw, no echo), in every front end.
    while (tcsetattr(terminal_, TCSADRAIN, &terminal_modes_) != 0 && errno == EINTR) {
    }
    sigaction(SIGTTOU, &saved_terminal_output_, nullptr);
    terminal_ = -1;
  }
  if (group_ >= 0) {
    // What the program left running in its group ends with it.
    if (GroupLeft(group_)) {
      kill(-group_, SIGTERM);
      kill(-group_, SIGCONT);
      const auto deadline = std::chrono::steady_clock::now() + kEndGrace;
      while (GroupLeft(group_) && std::chrono::steady_clock::now() < deadline) {
        Pause(std::chrono::milliseconds(10));
      }
      if (GroupLeft(group_)) {
        kill(-group_, SIGKILL);
        for (int i = 0; i < 100 && GroupLeft(group_); ++i) Pause(std::chrono::milliseconds(10));
      }
    }
    group_ = -1;
  }
  if (keeper_fd_ >= 0) {
    close(keeper_fd_);  // the group is gone: the keeper ends at once
    keeper_fd_ = -1;
  }
  if (keeper_ > 0) {
    // It ends within moments of its pipe's end, by itself: nothing of the group is left for it
    // to end. It is not waited for here; the next start or end of a program reaps it.
    KeepersToReap().push_back(keeper_);
    keeper_ = -1;
  }
  ReapKeepers();
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides) {
  std::vector<std::string> environment;
  const auto overridden = [&](std::string_view entry) {
    for (const std::string& o : overrides) {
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

int ExecutePermissionError(const std::filesystem::path& program) {
  return access(program.c_str(), X_OK) == 0 ? 0 : errno;
}

std::string DescribeSignal(int signal) {
  const char* name = strsignal(signal);
  return "signal " + std::to_string(signal) +
         (name != nullptr ? std::string(" (") + name + ")" : "");
}

}  // namespace host
