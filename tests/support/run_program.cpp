/*
 * Starts programs for tests and gathers their results, with helpers for files, text and PATH
 * lookup. On POSIX, RunLauncher goes through RunProgram to SpawnProgram: the child writes into
 * files in a ScratchDirectory, which are read once it has been waited for. A test that needs a
 * running child calls SpawnProgram itself, takes over the waiting, and can pass a ReportPipe's
 * write end as descriptor 3 to learn when the child is ready. ReadLine has to come after the
 * spawn, because it closes the test's write end.
 */
#include "support/run_program.h"

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testing_support {

#ifndef _WIN32  // Windows: run_program_windows.cpp

ProgramResult RunLauncher(const std::vector<std::string>& arguments,
                          const std::vector<std::string>& extra_environment) {
  return RunProgram(LAUNCHER_BINARY, arguments, extra_environment);
}

int SpawnProgram(const std::vector<std::string>& arguments, const SpawnOptions& options) {
  std::vector<std::string> argv_strings = arguments;
  std::vector<char*> argv;
  for (std::string& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  // An extra entry takes the place of the test's own entry of that name.
  const auto replaced = [&](std::string_view entry) {
    // The compared prefix includes the '=': for "DISPLAY=:5" it is "DISPLAY=", which leaves an
    // entry such as "DISPLAYS=1" alone.
    for (const std::string& extra : options.extra_environment) {
      if (entry.starts_with(std::string_view(extra).substr(0, extra.find('=') + 1))) return true;
    }
    return false;
  };
  std::vector<std::string> env_strings;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!replaced(*e)) env_strings.emplace_back(*e);
  }
  env_strings.insert(env_strings.end(), options.extra_environment.begin(),
                     options.extra_environment.end());
  std::vector<char*> envp;
  for (std::string& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions run in the order they are added, so relative paths opened below are resolved in
  // the new directory.
  if (!options.working_directory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, options.working_directory.c_str());
  }
  if (options.terminal.empty()) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, options.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, options.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  } else {
    // The first terminal that a session leader opens becomes its controlling terminal.
    posix_spawn_file_actions_addopen(&actions, 0, options.terminal.c_str(), O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, 0, 1);
    posix_spawn_file_actions_adddup2(&actions, 0, 2);
  }
  // The copy that dup2 makes has no close-on-exec flag, so descriptor 3 stays open in the program
  // while ReportPipe's own descriptors close.
  if (options.descriptor_3 >= 0)
    posix_spawn_file_actions_adddup2(&actions, options.descriptor_3, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&defaults, signal);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  // The session is made before the file actions run, so the child already leads it when it opens
  // the terminal.
  if (!options.terminal.empty()) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&attributes, flags);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number instead of setting errno.
  if (spawned != 0) {
    throw std::runtime_error(std::string("cannot start ") + argv[0] + ": " +
                             std::strerror(spawned));
  }
  return pid;
}

ReportPipe::ReportPipe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe2: " + std::string(std::strerror(errno)));
  // Away from 3, where the child gets the write end: no other child inherits either end.
  read_end_ = fcntl(ends[0], F_DUPFD_CLOEXEC, 10);
  write_end_ = fcntl(ends[1], F_DUPFD_CLOEXEC, 10);
  close(ends[0]);
  close(ends[1]);
  if (read_end_ < 0 || write_end_ < 0)
    throw std::runtime_error("fcntl: " + std::string(std::strerror(errno)));
}

ReportPipe::~ReportPipe() {
  if (read_end_ >= 0) close(read_end_);
  if (write_end_ >= 0) close(write_end_);
}

std::string ReportPipe::ReadLine(std::chrono::milliseconds timeout) {
  // The child has its own copy now; with this one closed, the pipe ends when the child's does.
  if (write_end_ >= 0) close(write_end_);
  // Marked as closed so that a second call or the destructor does not close a number that may be
  // in use again.
  write_end_ = -1;
  const auto until = std::chrono::steady_clock::now() + timeout;
  std::string line;
  for (;;) {
    // The time left is worked out afresh for each byte, so the timeout covers the whole line.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{read_end_, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled != 1) break;
    char c = 0;
    // Reading one byte at a time leaves whatever follows the newline in the pipe for a later call.
    // A read of 0 means that the child's end is closed.
    if (read(read_end_, &c, 1) != 1 || c == '\n') break;
    line += c;
  }
  return line;
}

ProgramResult RunProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments,
                         const std::vector<std::string>& extra_environment) {
  // Output goes to files, so a child that writes a lot does not block on a full pipe. The
  // directory lasts until the return, after both files have been read.
  ScratchDirectory capture;
  const std::filesystem::path out_path = capture.path() / "stdout";
  const std::filesystem::path err_path = capture.path() / "stderr";

  std::vector<std::string> argv = {program.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  SpawnOptions options;
  options.out = out_path;
  options.err = err_path;
  options.extra_environment = extra_environment;
  const pid_t pid = SpawnProgram(argv, options);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  ProgramResult result;
  // Without WUNTRACED, waitpid reports only an exit or a fatal signal; SIGTERM (15) gives 128 + 15
  // = 143.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.standard_output = ReadFileText(out_path);
  result.standard_error = ReadFileText(err_path);
  return result;
}
#endif

ScratchDirectory::ScratchDirectory() {
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    path_ = base / ("launcher-test-" + std::to_string(random()));
    // create_directory returns false when the directory already exists, and the loop draws another
    // name; other failures throw.
    if (std::filesystem::create_directory(path_)) break;
  }
}

ScratchDirectory::~ScratchDirectory() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A final newline adds no empty line: "a\n\nb\n" gives "a", "" and "b".
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::filesystem::path> FindOnPath(const std::string& name) {
#ifdef _WIN32
  constexpr char kSeparator = ';';
#else
  constexpr char kSeparator = ':';
#endif
  const char* path = std::getenv("PATH");
  const std::string list = path != nullptr ? path : "/usr/bin:/bin";
  // For "/a::/b" (length 6) the pieces are 0-2, then the empty 3-3, which is skipped, then 4-6,
  // where find gives npos and min cuts it to the length. start becomes 7 and the loop ends.
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t end = std::min(list.find(kSeparator, start), list.size());
    if (end > start) {
      const std::filesystem::path candidate =
          std::filesystem::path(list.substr(start, end - start)) / name;
      std::error_code error;
#ifdef _WIN32
      const bool runnable = true;
#else
      const bool runnable = access(candidate.c_str(), X_OK) == 0;
#endif
      // access also succeeds for a directory with search permission, hence the check for a regular
      // file.
      if (runnable && std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace testing_support
