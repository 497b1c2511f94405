// SIGINT, SIGTERM and SIGHUP sent to the headless program while the game runs: the run ends
// cleanly, the game is ended too, and the program ends by the signal it was sent, without a core.
// And on a terminal that gets in the way (one that stops reading, no thread to spare, sizes it
// reports that no terminal has), a stop signal ends the run all the same, the terminal given back
// as it was; so does a library's abort.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/child_process.h"
#include "support/run_program.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::ReadFileText;
using testing_support::ScratchDirectory;
using testing_support::WriteFileBytes;

struct SignalCase {
  const char* name;
  int signal;
  bool game_ignores_it;  // the game has to be killed outright
};

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << c.name;
}

class StopSignalTest : public ::testing::TestWithParam<SignalCase> {
 protected:
  // A game that notes its process number and waits far longer than any test.
  void PutGame(bool ignores_stop_signals) {
    const std::string script =
        std::string("#!/bin/sh\n") + (ignores_stop_signals ? "trap '' INT TERM HUP\n" : "") +
        "echo $$ > game.pid.new && mv game.pid.new game.pid\nexec sleep 60\n";
    WriteFileBytes(game_.path() / "zk2.exe", {script.begin(), script.end()});
    std::filesystem::permissions(game_.path() / "zk2.exe", std::filesystem::perms::owner_all);
  }
  // The game's process number, once it runs.
  pid_t WaitForGame() const {
    const auto pid_file = game_.path() / "game.pid";
    for (int i = 0; i < 1000 && !std::filesystem::exists(pid_file); ++i)
      std::this_thread::sleep_for(10ms);
    const std::string text = ReadFileText(pid_file);
    return text.empty() ? -1 : static_cast<pid_t>(std::stol(text));
  }
  static bool Gone(pid_t pid) {
    for (int i = 0; i < 100; ++i) {
      if (kill(pid, 0) != 0 && errno == ESRCH) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  ScratchDirectory game_;
};

INSTANTIATE_TEST_SUITE_P(
    WhileTheGameRuns, StopSignalTest,
    ::testing::Values(SignalCase{"Sigint", SIGINT, false}, SignalCase{"Sigterm", SIGTERM, false},
                      SignalCase{"Sighup", SIGHUP, false},
                      SignalCase{"SigtermToAGameThatIgnoresIt", SIGTERM, true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_P(StopSignalTest, EndsTheRunAndTheGame) {
  const SignalCase& c = GetParam();
  PutGame(c.game_ignores_it);
  ChildProcess launcher(
      {LAUNCHER_BINARY, "--frontend", "headless", "--dir", game_.path().string(), "--keys", "b,k"});
  const pid_t game = WaitForGame();
  ASSERT_GT(game, 0) << "the game did not start: " << launcher.standard_error();
  ASSERT_EQ(kill(launcher.pid(), c.signal), 0);

  // The game is asked to end and, if it will not, killed after a grace of two seconds.
  const auto status = launcher.WaitStatus(10s);
  ASSERT_TRUE(status.has_value()) << "the launcher did not end";
  EXPECT_TRUE(WIFSIGNALED(*status)) << "exit status " << WEXITSTATUS(*status);
  if (WIFSIGNALED(*status)) {
    EXPECT_EQ(WTERMSIG(*status), c.signal);
    EXPECT_FALSE(WCOREDUMP(*status));
  }
  EXPECT_TRUE(Gone(game)) << "the game is still running";
  if (!Gone(game)) kill(game, SIGKILL);

  const std::string error = launcher.standard_error();
  const std::string told = "launcher: ended by signal " + std::to_string(c.signal);
  const auto at = error.find(told);
  EXPECT_NE(at, std::string::npos) << error;
  EXPECT_EQ(error.find(told, at + 1), std::string::npos) << error;
}

}  // namespace

// --- the terminal front end on a pseudo-terminal of the test's own ---

namespace {

namespace fs = std::filesystem;

// A terminal the test plays: it reads what the launcher writes (until told to stop, as a frozen
// emulator does), answers the device attributes query with `answer`, and types keys.
class PlayedTerminal {
 public:
  PlayedTerminal(int columns, int rows, int width_px, int height_px) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    name_ = ptsname(master_);
    // The test's own look at it: its modes before and after.
    slave_ = open(name_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) throw std::runtime_error("no pseudo-terminal slave");
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_xpixel = static_cast<unsigned short>(width_px);
    size.ws_ypixel = static_cast<unsigned short>(height_px);
    ioctl(master_, TIOCSWINSZ, &size);
    reader_ = std::thread([this] { Read(); });
  }
  ~PlayedTerminal() {
    done_ = true;
    reader_.join();
    close(slave_);
    close(master_);
  }
  const std::string& name() const { return name_; }
  termios Modes() const {
    termios modes{};
    tcgetattr(slave_, &modes);
    return modes;
  }
  // Lets another user open it (the runs under a process limit run as nobody).
  void OpenToAll() const { fchmod(slave_, 0666); }
  void Answer(std::string answer) {
    const std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
  }
  void StopReading() { reading_ = false; }
  void Type(const std::string& keys) const {
    [[maybe_unused]] const ssize_t written = write(master_, keys.data(), keys.size());
  }
  // Whether `text` has been written since `from` (a length of the output), waiting up to
  // `limit`.
  bool WaitFor(const std::string& text, std::size_t from, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      {
        const std::lock_guard lock(mutex_);
        if (output_.find(text, std::min(from, output_.size())) != std::string::npos) return true;
      }
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  std::size_t OutputLength() {
    const std::lock_guard lock(mutex_);
    return output_.size();
  }
  // Reads what is left once the launcher has ended.
  std::string Rest() {
    reading_ = true;
    std::this_thread::sleep_for(100ms);
    const std::lock_guard lock(mutex_);
    return output_;
  }

 private:
  void Read() {
    char buffer[4096];
    while (!done_) {
      pollfd readable{master_, POLLIN, 0};
      if (!reading_ || poll(&readable, 1, 10) <= 0) {
        std::this_thread::sleep_for(5ms);
        continue;
      }
      const ssize_t count = read(master_, buffer, sizeof buffer);
      if (count <= 0) continue;
      const std::lock_guard lock(mutex_);
      output_.append(buffer, static_cast<std::size_t>(count));
      if (!answer_.empty() && output_.find("\x1b[c") != std::string::npos) {
        Type(std::exchange(answer_, {}));
      }
    }
  }

  int master_ = -1, slave_ = -1;
  std::string name_;
  std::atomic<bool> done_{false}, reading_{true};
  std::mutex mutex_;
  std::string output_, answer_;
  std::thread reader_;
};

struct TerminalCase {
  const char* name;
  int columns = 80, rows = 25, width_px = 0, height_px = 0;
  std::vector<std::string> arguments = {};
  std::string answer = {};    // to the device attributes query, with whatever comes before it
  std::string limit = {};     // a shell's ulimit before the launcher starts, as the user nobody
  bool stop_reading = false;  // the terminal reads the title, then nothing more
  int signal = SIGTERM;
  bool picture = true;  // the signal comes once the first picture has been drawn (b typed)
  const char* drawn = "\xe2\x96";  // what the picture's output holds: block elements
};

// A terminal's answers that report its palette of 256 colours, then the device attributes.
std::string PaletteOf256() {
  std::string answers;
  for (int i = 0; i < 256; ++i) answers += "\x1b]4;" + std::to_string(i) + ";rgb:00/00/00\x1b\\";
  return answers + "\x1b[?62;22c";
}

bool IsStopSignalNumber(int signal_number) {
  return signal_number == SIGINT || signal_number == SIGTERM || signal_number == SIGHUP ||
         signal_number == SIGQUIT;
}

void PrintTo(const TerminalCase& c, std::ostream* out) {
  *out << c.name;
}

class TerminalStopTest : public ::testing::TestWithParam<TerminalCase> {};

// Each row: a terminal that gets in the launcher's way. The signal still ends the run at once, by
// that signal, with the terminal's modes as they were and the reason on the terminal.
INSTANTIATE_TEST_SUITE_P(
    OnAPseudoTerminal, TerminalStopTest,
    ::testing::Values(
        // Writes the terminal does not take keep the launcher from nothing.
        TerminalCase{.name = "TerminalThatStopsReading",
                     .columns = 200,
                     .rows = 60,
                     .arguments = {"--graphics", "symbols", "--colors", "24bit"},
                     .stop_reading = true},
        // libchafa's threads cannot start: the picture is drawn on the launcher's own, also in
        // colours of its own in the palette the terminal reports.
        TerminalCase{.name = "NoThreadCanStart", .answer = PaletteOf256(), .limit = "ulimit -p 1"},
        // A cell of 4000 x 4000 pixels, a window of 65535 x 65535: neither is taken.
        TerminalCase{.name = "AnswersOfAbsurdSizes",
                     .width_px = 65535,
                     .height_px = 65535,
                     .answer = "\x1b_Gi=31;OK\x1b\\\x1b[6;4000;4000t\x1b[?62;22c",
                     .drawn = "\x1b_Ga=T"},
        TerminalCase{.name = "WindowOfAbsurdSize",
                     .columns = 10000,
                     .rows = 5000,
                     .width_px = 65535,
                     .height_px = 65535,
                     .arguments = {"--graphics", "kitty"},
                     .drawn = "\x1b_Ga=T"},
        // A library's abort (an allocation that failed) gives the terminal back first.
        TerminalCase{.name = "AbortInALibrary",
                     .arguments = {"--graphics", "symbols", "--colors", "16"},
                     .signal = SIGABRT,
                     .picture = false}),
    [](const auto& test) { return std::string(test.param.name); });

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST_P(TerminalStopTest, EndsByTheSignalWithTheTerminalAsItWas) {
  const TerminalCase& c = GetParam();
  const fs::path module = fs::path(LAUNCHER_BINARY).parent_path() / "launcher-terminal.so";
  if (!fs::exists(module)) GTEST_SKIP() << "no terminal module beside the launcher";
  std::optional<PlayedTerminal> terminal;
  try {
    terminal.emplace(c.columns, c.rows, c.width_px, c.height_px);
  } catch (const std::exception& e) {
    GTEST_SKIP() << e.what();
  }
  terminal->Answer(c.answer);
  const termios before = terminal->Modes();

  std::vector<std::string> command = {
      LAUNCHER_BINARY, "--frontend", "terminal",
      "--mute",        "--dir",      (fs::path(LAUNCHER_BUILD_DIR) / "demo").string()};
  command.insert(command.end(), c.arguments.begin(), c.arguments.end());
  if (!c.limit.empty()) {
    // A process limit binds every user but root: the run is the user nobody's, whose one process
    // it is.
    std::string line = c.limit + "; exec";
    for (const std::string& word : command) line += " '" + word + "'";
    command = {"/bin/sh", "-c", line};
    if (geteuid() == 0) {
      if (std::system("/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups " LAUNCHER_BINARY
                      " --version >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "the user nobody cannot run the launcher here";
      }
      terminal->OpenToAll();
      command.insert(command.begin(),
                     {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
  }
  testing_support::SpawnOptions options;
  options.terminal = terminal->name();
  // A terminal of its own, outside tmux, with no display beside it.
  for (const char* name : {"TMUX", "COLORTERM", "DISPLAY", "WAYLAND_DISPLAY"}) unsetenv(name);
  options.extra_environment = {"TERM=xterm-256color"};
  const pid_t pid = testing_support::SpawnProgram(command, options);
  struct Reaped {
    pid_t pid;
    std::optional<int> status;
    ~Reaped() {
      if (!status) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
  } launcher{pid, std::nullopt};

  ASSERT_TRUE(terminal->WaitFor("Salir", 0, 10s)) << "no title screen";
  std::this_thread::sleep_for(100ms);
  if (c.stop_reading) terminal->StopReading();
  if (c.picture) {
    const std::size_t from = terminal->OutputLength();
    terminal->Type("b");
    if (c.stop_reading) {
      std::this_thread::sleep_for(1s);  // the terminal's buffer fills
    } else {
      ASSERT_TRUE(terminal->WaitFor(c.drawn, from, 10s)) << "no picture";
    }
  }
  ASSERT_EQ(kill(pid, c.signal), 0);
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (!launcher.status && std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) launcher.status = status;
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(launcher.status) << "still running 5 s after the signal";
  EXPECT_TRUE(WIFSIGNALED(*launcher.status) && WTERMSIG(*launcher.status) == c.signal)
      << "exit status " << WEXITSTATUS(*launcher.status);
  EXPECT_TRUE(SameModes(terminal->Modes(), before)) << "the terminal's modes are not as they were";
  if (IsStopSignalNumber(c.signal)) {
    const std::string told = "launcher: ended by signal " + std::to_string(c.signal);
    EXPECT_NE(terminal->Rest().find(told), std::string::npos) << "no \"" << told << "\"";
  }
}

}  // namespace
