/*
 * Starts a program and follows it by polling. Waiting, signalling and asking whether it runs all
 * go through Poll, which reaps the process once and keeps its wait status in status_. The
 * destructor kills and reaps only while status_ is empty.
 */
#include "support/child_process.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

namespace testing_support {

ChildProcess::ChildProcess(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& extra_environment) {
  SpawnOptions options;
  options.out = capture_.path() / "stdout";
  options.err = capture_.path() / "stderr";
  options.extra_environment = extra_environment;
  pid_ = SpawnProgram(arguments, options);
}

ChildProcess::~ChildProcess() {
  if (status_ || pid_ < 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

bool ChildProcess::Poll() {
  if (status_) return true;
  int status = 0;
  // 0 means still running; an error (-1) counts as still running too.
  if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
  status_ = status;
  return true;
}

std::optional<int> ChildProcess::WaitStatus(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Poll comes first, so a zero timeout still notices a process that has ended.
  while (!Poll() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status_;
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
  const std::optional<int> status = WaitStatus(timeout);
  if (!status) return std::nullopt;
  return WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
}

bool ChildProcess::running() {
  return !Poll();
}

void ChildProcess::Signal(int signal_number) {
  // A reaped pid may already belong to another process, so it gets no signal.
  if (!Poll()) kill(pid_, signal_number);
}

std::string ChildProcess::standard_output() const {
  return ReadFileText(capture_.path() / "stdout");
}

std::string ChildProcess::standard_error() const {
  return ReadFileText(capture_.path() / "stderr");
}

}  // namespace testing_support
