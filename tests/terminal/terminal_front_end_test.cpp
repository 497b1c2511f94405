// The terminal front end on a pseudo-terminal: its modes while the launcher runs and after, keys
// typed into it, the bell, notices, and signals from outside.
#include "front_ends/terminal/terminal_front_end.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "os/signal_owner.h"
#include "support/test_front_end.h"

namespace {

using host::ColourChoice;
using host::terminal::TerminalFrontEnd;
using host::terminal::TerminalSettings;
using namespace std::chrono_literals;

// A SIGINT as the terminal sends it for Ctrl+C: from the kernel, not from a process.
void SigintFromTheTerminal() {
  siginfo_t info{};
  info.si_signo = SIGINT;
  info.si_code = SI_KERNEL;
  ASSERT_EQ(syscall(SYS_rt_sigqueueinfo, getpid(), SIGINT, &info), 0);
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// A pseudo-terminal of 80 x 25 whose output a thread gathers.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    if (slave_ < 0) throw std::runtime_error("no pseudo-terminal slave");
    Resize(80, 25);
    reader_ = std::thread([this] { Gather(); });
  }
  ~PseudoTerminal() {
    stop_ = true;
    reader_.join();
    close(slave_);
    close(master_);
  }
  int slave() const { return slave_; }
  termios Modes() const {
    termios modes{};
    tcgetattr(slave_, &modes);
    return modes;
  }
  void Resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What the terminal has been sent, waiting a little for it to arrive.
  std::string Output() {
    std::this_thread::sleep_for(50ms);
    std::lock_guard lock(mutex_);
    return output_;
  }
  std::string TakeOutput() {
    std::this_thread::sleep_for(50ms);
    std::lock_guard lock(mutex_);
    return std::exchange(output_, {});
  }

 private:
  void Gather() {
    char buffer[4096];
    while (!stop_) {
      pollfd readable{master_, POLLIN, 0};
      if (poll(&readable, 1, 10) <= 0) continue;
      const ssize_t count = read(master_, buffer, sizeof buffer);
      if (count <= 0) continue;
      std::lock_guard lock(mutex_);
      output_.append(buffer, static_cast<std::size_t>(count));
    }
  }

  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string output_;
  std::thread reader_;
};

class TerminalFrontEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    try {
      pty_ = std::make_unique<PseudoTerminal>();
    } catch (const std::exception& e) {
      GTEST_SKIP() << e.what() << ": the runs on a pseudo-terminal are skipped";
    }
  }
  TerminalFrontEndTest() {
    if (const char* term = std::getenv("TERM")) saved_term_ = term;
    if (const char* colorterm = std::getenv("COLORTERM")) saved_colorterm_ = colorterm;
    setenv("TERM", "xterm-256color", 1);
    unsetenv("COLORTERM");
    if (pipe2(messages_, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  }
  ~TerminalFrontEndTest() override {
    if (saved_term_) {
      setenv("TERM", saved_term_->c_str(), 1);
    } else {
      unsetenv("TERM");
    }
    if (saved_colorterm_) setenv("COLORTERM", saved_colorterm_->c_str(), 1);
    close(messages_[0]);
    close(messages_[1]);
  }
  TerminalSettings Settings(bool mute = false, ColourChoice colours = ColourChoice::Ansi16) const {
    TerminalSettings settings;
    settings.mute = mute;
    settings.colours = colours;
    settings.graphics = host::terminal::GraphicsChoice::Symbols;  // no queries to a silent pty
    settings.probe_timeout = 50ms;  // unless the colours are asked of it
    settings.input_fd = settings.output_fd = terminal().slave();
    settings.message_fd = messages_[1];
    return settings;
  }
  std::string Messages() const {
    char buffer[1024];
    const ssize_t count = read(messages_[0], buffer, sizeof buffer);
    return count > 0 ? std::string(buffer, static_cast<std::size_t>(count)) : std::string();
  }
  // Keys the front end takes in at key waits within `limit`, until `count` have come.
  std::vector<std::uint16_t> TakeKeys(TerminalFrontEnd& front_end, std::size_t count,
                                      std::chrono::milliseconds limit = 2000ms) {
    std::vector<std::uint16_t> keys;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (keys.size() < count && std::chrono::steady_clock::now() < end) {
      front_end.TakeInput(pc.machine, pc::Moment::KeyWait, 4ms, keys);
    }
    return keys;
  }

  // The signals' one owner, as main() installs it.
  host::SignalOwner signal_owner_;
  std::unique_ptr<PseudoTerminal> pty_;
  PseudoTerminal& terminal() const { return *pty_; }
  testing_support::TestMachine pc;
  int messages_[2] = {-1, -1};
  std::optional<std::string> saved_term_;
  std::optional<std::string> saved_colorterm_;
};

TEST_F(TerminalFrontEndTest, RawWhileTheLauncherRunsNormalForTheGameAndAsItWasAfter) {
  const termios before = terminal().Modes();
  {
    TerminalFrontEnd front_end(Settings());
    const termios raw = terminal().Modes();
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);

    front_end.ChildStarting(pc.machine);
    EXPECT_TRUE(SameModes(terminal().Modes(), before));
    front_end.ChildEnded(pc.machine);
    EXPECT_TRUE(SameModes(terminal().Modes(), raw));
  }
  EXPECT_TRUE(SameModes(terminal().Modes(), before));
  // The cursor is shown again, and keypad transmit mode is off (xterm's rmkx) at the very end.
  EXPECT_TRUE(terminal().Output().ends_with("\x1b[?25h\x1b[?1l\x1b>"));
}

TEST_F(TerminalFrontEndTest, KeysTypedIntoTheTerminalBecomeKeyboardWords) {
  TerminalFrontEnd front_end(Settings());
  // b (scan code 30h), Ctrl+C (2Eh, 03h) and F7 (41h) arrive as keys; Ctrl+C sends no signal.
  terminal().Type("b\x03\x1b[18~");
  EXPECT_EQ(TakeKeys(front_end, 3), (std::vector<std::uint16_t>{0x3062, 0x2E03, 0x4100}));
  // A key typed while the launcher is busy arrives at its next request, with no wait, so that
  // the launcher's next flush of the keyboard buffer drops it, as on the PC.
  terminal().Type("a");
  std::this_thread::sleep_for(50ms);
  std::vector<std::uint16_t> busy;
  front_end.TakeInput(pc.machine, pc::Moment::Call, 0us, busy);
  EXPECT_EQ(busy, std::vector<std::uint16_t>{0x1E61});
  // ESC with nothing after it is the Esc key (01h, 1Bh) once the sequence wait is over.
  terminal().Type("\x1b");
  EXPECT_EQ(TakeKeys(front_end, 1), (std::vector<std::uint16_t>{0x011B}));
}

TEST_F(TerminalFrontEndTest, TheSpeakerRingsTheBellUnlessMuted) {
  for (const bool mute : {false, true}) {
    SCOPED_TRACE(mute ? "muted" : "not muted");
    TerminalFrontEnd front_end(Settings(mute));
    std::vector<std::uint16_t> keys;
    front_end.TakeInput(pc.machine, pc::Moment::KeyWait, 1ms, keys);
    terminal().TakeOutput();
    pc::SpeakerEvent event;
    event.sounding = true;
    event.divisor = 500;
    front_end.SpeakerChanged(pc.machine, event);
    event.sounding = false;
    front_end.SpeakerChanged(pc.machine, event);
    EXPECT_EQ(terminal().TakeOutput(), mute ? "" : "\a");
  }
}

TEST_F(TerminalFrontEndTest, NoticesWaitUntilTheTerminalHasBeenGivenBack) {
  TerminalFrontEnd front_end(Settings());
  front_end.Notice(pc::NoticeKind::GameCannotStart, "zk2.exe: cannot start the game");
  EXPECT_EQ(Messages(), "");
  front_end.ChildStarting(pc.machine);
  front_end.ChildEnded(pc.machine);
  EXPECT_EQ(Messages(), "");
  front_end.Ended(pc.machine, 0);
  EXPECT_EQ(Messages(), "launcher: zk2.exe: cannot start the game\n");
}

// The same one line as every front end writes: a name's control codes cannot steer the terminal.
TEST_F(TerminalFrontEndTest, NoticesAreOneLineWithTheirControlCodesEscaped) {
  TerminalFrontEnd front_end(Settings());
  front_end.Notice(pc::NoticeKind::PictureNotShown, "dm96.v: not found in /tmp/a\nb\x1b[2J");
  front_end.Ended(pc.machine, 0);
  EXPECT_EQ(Messages(), "launcher: dm96.v: not found in /tmp/a\\nb\\e[2J\n");
}

TEST_F(TerminalFrontEndTest, SignalsFromOutsideGiveTheTerminalBackAndStopTheRun) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    const termios before = terminal().Modes();
    TerminalFrontEnd front_end(Settings());
    front_end.Notice(pc::NoticeKind::PictureNotShown, "something to tell");
    raise(signal_number);
    std::optional<int> status;
    try {
      TakeKeys(front_end, 1, 500ms);
    } catch (const pc::HostStop& stop) {
      status = stop.exit_status();
      // Given back before the stop reaches the program, which reports it on standard error.
      EXPECT_TRUE(SameModes(terminal().Modes(), before));
      EXPECT_EQ(Messages(), "launcher: something to tell\n");
    }
    EXPECT_EQ(status, 128 + signal_number);
  }
}

TEST_F(TerminalFrontEndTest, WhileTheGameRunsCtrlCIsTheGames) {
  TerminalFrontEnd front_end(Settings());
  front_end.ChildStarting(pc.machine);
  const host::GameHoldsTerminal game;
  SigintFromTheTerminal();
  std::vector<std::uint16_t> keys;
  EXPECT_NO_THROW(front_end.TakeInput(pc.machine, pc::Moment::Game, 20ms, keys));
  raise(SIGTERM);
  EXPECT_THROW(front_end.TakeInput(pc.machine, pc::Moment::Game, 20ms, keys), pc::HostStop);
}

TEST_F(TerminalFrontEndTest, AResizeRedrawsAndASmallTerminalIsTold) {
  TerminalFrontEnd front_end(Settings());
  TakeKeys(front_end, 1, 20ms);
  terminal().TakeOutput();

  terminal().Resize(70, 20);
  raise(SIGWINCH);
  TakeKeys(front_end, 1, 20ms);
  std::string output = terminal().TakeOutput();
  EXPECT_NE(output.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(output.find("\x1b[20;1H\x1b[7m Needs 80 x 25 cells, has 70 x 20: enlarge the "
                        "terminal \x1b[0m"),
            std::string::npos);
  EXPECT_EQ(output.find("\x1b[20;1H\x1b[3"), std::string::npos) << "no cell on the message line";

  terminal().Resize(80, 25);
  raise(SIGWINCH);
  TakeKeys(front_end, 1, 20ms);
  output = terminal().TakeOutput();
  EXPECT_EQ(output.find("needs 80 x 25"), std::string::npos);
  EXPECT_NE(output.find("\x1b[25;1H"), std::string::npos);
}

// xterm-256color without COLORTERM: text in the 16 ANSI colours, pictures in the 256 (of the
// cube and the grey ramp, never the terminal's own 16), drawn in cell symbols; the graphics modes
// show no cursor.
TEST_F(TerminalFrontEndTest, TextInTheSixteenColoursPicturesInTheCubeOf256) {
  TerminalFrontEnd front_end(Settings(false, ColourChoice::Auto));
  TakeKeys(front_end, 1, 20ms);
  std::string output = terminal().TakeOutput();
  EXPECT_NE(output.find("\x1b[37;40m "), std::string::npos);
  EXPECT_EQ(output.find("38;5;"), std::string::npos);

  pc.machine.SetVideoMode(0x13);
  pc.machine.memory().Fill(pc::kVgaSegment, 0, 320 * 200, 4);  // colour 4: red, AA0000
  TakeKeys(front_end, 1, 20ms);
  output = terminal().TakeOutput();
  EXPECT_EQ(output.find("38;2;"), std::string::npos);
  // Red AA0000 is nearest to 16 + 36 x 3 = 124 (175, 0, 0) of the cube.
  EXPECT_NE(output.find("5;124m"), std::string::npos);
  // (The foreground of a blank shows nothing; libchafa leaves it as it likes.)
  const std::regex index("48;5;([0-9]+)");
  for (auto it = std::sregex_iterator(output.begin(), output.end(), index);
       it != std::sregex_iterator(); ++it) {
    EXPECT_GE(std::stoi((*it)[1]), 16);
  }
  EXPECT_TRUE(output.ends_with("\x1b[?25l"));
}

// A terminal that answers none of the graphics queries costs the probe's timeout and no more,
// and gets symbols.
TEST_F(TerminalFrontEndTest, ASilentTerminalIsAskedForNoLongerThanTheTimeout) {
  TerminalSettings settings = Settings();
  settings.graphics = host::terminal::GraphicsChoice::Auto;
  settings.probe_timeout = 300ms;
  const auto start = std::chrono::steady_clock::now();
  TerminalFrontEnd front_end(settings);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, 300ms);
  EXPECT_LT(took, 1000ms);
  EXPECT_EQ(front_end.graphics(), host::terminal::Graphics::Symbols);
  // The queries went out: kitty's, the cell size, the device attributes.
  EXPECT_NE(terminal().Output().find("\x1b_Gi=31,s=1,v=1,a=q"), std::string::npos);
}

// A terminal that answers: its answers decide, and they do not reach the launcher as keys.
TEST_F(TerminalFrontEndTest, TheTerminalsAnswersChooseItsGraphics) {
  TerminalSettings settings = Settings();
  settings.graphics = host::terminal::GraphicsChoice::Auto;
  settings.probe_timeout = 2000ms;
  // Typed before the front end starts: the answers of a terminal with sixel but no kitty images.
  terminal().Type("\x1b[6;20;10t\x1b[?62;4;22c");
  const auto start = std::chrono::steady_clock::now();
  TerminalFrontEnd front_end(settings);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
  EXPECT_EQ(front_end.graphics(), host::terminal::Graphics::Sixel);
  EXPECT_TRUE(TakeKeys(front_end, 1, 50ms).empty());
}

// A terminal too slow for the probe (a busy kitty answers its first query after tens of
// milliseconds, a slow connection brings answers in pieces): its answers, whole or in pieces
// further apart than a key's sequence, are no keys, and the keys after each are.
TEST_F(TerminalFrontEndTest, AnswersAfterTheProbesTimeoutAreNoKeys) {
  TerminalSettings settings = Settings();
  settings.graphics = host::terminal::GraphicsChoice::Auto;
  settings.probe_timeout = 50ms;
  TerminalFrontEnd front_end(settings);
  EXPECT_EQ(front_end.graphics(), host::terminal::Graphics::Symbols);
  struct Late {
    const char* what;
    std::vector<std::string> pieces;  // typed 60 ms apart
    std::vector<std::uint16_t> keys;  // what arrives, b last
  };
  const Late cases[] = {
      {"kitty's, whole", {"\x1b_Gi=31;OK\x1b\\b"}, {0x3062}},
      {"kitty's, in pieces", {"\x1b", "_Gi=31;OK", "\x1b", "\\", "b"}, {0x3062}},
      {"a cell size", {"\x1b[6;", "18;9t", "b"}, {0x3062}},
      {"a colour of the palette", {"\x1b", "]4;1;rgb:cdcd/0000/0000", "\x1b\\", "b"}, {0x3062}},
      // Ctrl+PgDn starts as the cell size does, and is still a key.
      {"Ctrl+PgDn in pieces", {"\x1b[6;", "5~", "b"}, {0x7600, 0x3062}},
      {"the device attributes, the last answer", {"\x1b", "[?62;", "4c", "b"}, {0x3062}},
  };
  for (const Late& late : cases) {
    SCOPED_TRACE(late.what);
    std::vector<std::uint16_t> keys;
    for (const std::string& piece : late.pieces) {
      terminal().Type(piece);
      const std::vector<std::uint16_t> taken = TakeKeys(front_end, late.keys.size(), 60ms);
      keys.insert(keys.end(), taken.begin(), taken.end());
    }
    const std::vector<std::uint16_t> rest = TakeKeys(front_end, late.keys.size() - keys.size());
    keys.insert(keys.end(), rest.begin(), rest.end());
    EXPECT_EQ(keys, late.keys);
  }
  // Every answer has come: ESC alone is the Esc key again after the usual short wait.
  terminal().Type("\x1b");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(TakeKeys(front_end, 1), (std::vector<std::uint16_t>{0x011B}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 250ms);
}

// A terminal that reports its palette of 256 (and nothing of 24-bit colour) gets pictures in
// colours of their own, set in the palette's slots from 16 on before the picture; the slots get
// the colours the terminal reported back before the text comes back, before the game has the
// terminal (the picture staying in the terminal's own colours), and at the end.
TEST_F(TerminalFrontEndTest, PicturesTakeColoursOfThePaletteAndGiveThemBack) {
  TerminalSettings settings = Settings(false, ColourChoice::Auto);
  settings.graphics = host::terminal::GraphicsChoice::Auto;
  settings.probe_timeout = 2000ms;
  const std::string reported = "rgb:0101/0202/0303";
  std::string answers;
  for (int i = 0; i < 256; ++i) answers += "\x1b]4;" + std::to_string(i) + ";" + reported + "\a";
  // Answered once asked, as the terminal is then raw: a line of the normal mode holds no more than
  // 4 KiB.
  std::thread answering([&] {
    for (int i = 0; i < 100 && terminal().Output().find("\x1b[c") == std::string::npos; ++i) {
    }
    terminal().Type(answers + "\x1b[?62;22c");
  });
  TerminalFrontEnd front_end(settings);
  answering.join();
  EXPECT_EQ(front_end.colours().pictures, host::ColourEncoding::Ansi256);
  // The questions about colours went out with the graphics queries.
  EXPECT_NE(terminal().TakeOutput().find("\x1b]4;255;?"), std::string::npos);

  const std::regex set("\x1b\\]4;([0-9]+);rgb:[0-9a-f]{2}/[0-9a-f]{2}/[0-9a-f]{2}\x1b\\\\");
  const std::regex given_back("\x1b\\]4;([0-9]+);" + reported);
  const auto slots = [](const std::string& output, const std::regex& pattern) {
    std::vector<int> found;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), pattern);
         it != std::sregex_iterator(); ++it) {
      found.push_back(std::stoi((*it)[1]));
    }
    return found;
  };
  const auto show_picture = [&] {
    pc.machine.SetVideoMode(0x13);
    pc.machine.memory().Fill(pc::kVgaSegment, 0, 320 * 100, 4);  // red above, black below
    TakeKeys(front_end, 1, 20ms);
    const std::string output = terminal().TakeOutput();
    const std::vector<int> taken = slots(output, set);
    EXPECT_EQ(taken.size(), 2u) << "red and black, each in a slot";
    for (const int slot : taken) EXPECT_GE(slot, 16);
    // The cells draw in the slots, after they were set.
    EXPECT_LT(output.find("\x1b]4;"), output.find("5;" + std::to_string(taken.at(0)) + "m"));
    return taken;
  };

  std::vector<int> taken = show_picture();
  pc.machine.SetVideoMode(0x03);
  TakeKeys(front_end, 1, 20ms);
  std::string output = terminal().TakeOutput();
  EXPECT_EQ(slots(output, given_back), taken);
  EXPECT_LT(output.find(reported), output.find("\x1b[37;40m")) << "before the text";

  taken = show_picture();
  front_end.ChildStarting(pc.machine);
  output = terminal().TakeOutput();
  EXPECT_EQ(slots(output, given_back), taken);
  // The picture stays, drawn again in the cube's colours before the slots are given back.
  EXPECT_NE(output.find("5;124m"), std::string::npos);
  EXPECT_LT(output.find("5;124m"), output.find(reported));
  front_end.ChildEnded(pc.machine);

  taken = show_picture();
  front_end.Ended(pc.machine, 0);
  EXPECT_EQ(slots(terminal().TakeOutput(), given_back), taken);
}

// A kitty image is taken off the screen and out of the terminal's memory when a text screen
// replaces it and when the run ends, and nothing of it is left behind.
TEST_F(TerminalFrontEndTest, AKittyPictureIsRemovedWhenTheTextComesBack) {
  const std::string removal = "\x1b_Ga=d,d=I,i=4096";
  {
    TerminalSettings settings = Settings();
    settings.graphics = host::terminal::GraphicsChoice::Kitty;
    TerminalFrontEnd front_end(settings);
    pc.machine.SetVideoMode(0x13);
    pc.machine.memory().Fill(pc::kVgaSegment, 0, 320 * 200, 1);
    TakeKeys(front_end, 1, 20ms);
    std::string output = terminal().TakeOutput();
    EXPECT_NE(output.find("\x1b_Ga=T,i=4096,q=2,C=1,f=32"), std::string::npos);
    EXPECT_EQ(output.find(removal), std::string::npos);

    pc.machine.SetVideoMode(0x03);
    TakeKeys(front_end, 1, 20ms);
    output = terminal().TakeOutput();
    EXPECT_NE(output.find(removal), std::string::npos);

    pc.machine.SetVideoMode(0x13);
    TakeKeys(front_end, 1, 20ms);
    terminal().TakeOutput();
  }
  EXPECT_NE(terminal().TakeOutput().find(removal), std::string::npos);
}

// A sixel picture takes the terminal's size: a resize clears it and draws it again, larger in a
// larger terminal (8 x 16-pixel cells where the terminal tells no pixel size).
TEST_F(TerminalFrontEndTest, AResizeDrawsASixelPictureAgainAtTheNewSize) {
  TerminalSettings settings = Settings();
  settings.graphics = host::terminal::GraphicsChoice::Sixel;
  TerminalFrontEnd front_end(settings);
  pc.machine.SetVideoMode(0x13);
  pc.machine.memory().Fill(pc::kVgaSegment, 0, 320 * 200, 1);
  TakeKeys(front_end, 1, 20ms);
  // The sixel image's raster attributes: aspect 1:1, its width and height in pixels.
  const std::regex raster("\x1bP[0-9;]*q\"1;1;([0-9]+);([0-9]+)");
  std::smatch size;
  std::string output = terminal().TakeOutput();
  ASSERT_TRUE(std::regex_search(output, size, raster));
  // 80 x 24 rows free of 8 x 16: 384 lines, 512 columns.
  EXPECT_EQ(size[1], "512");
  EXPECT_EQ(size[2], "384");

  terminal().Resize(120, 40);
  raise(SIGWINCH);
  TakeKeys(front_end, 1, 20ms);
  output = terminal().TakeOutput();
  ASSERT_TRUE(std::regex_search(output, size, raster));
  EXPECT_GT(std::stoi(size[1]), 512);
  EXPECT_GT(std::stoi(size[2]), 384);
  EXPECT_LT(output.find("\x1b[2J"), output.find("\x1bP"));

  // The game gets the terminal with the picture on it and the cursor below it; the end of the
  // run clears it.
  front_end.ChildStarting(pc.machine);
  output = terminal().TakeOutput();
  EXPECT_EQ(output.find("\x1b[2J"), std::string::npos);
  front_end.ChildEnded(pc.machine);
  TakeKeys(front_end, 1, 20ms);
  terminal().TakeOutput();
  front_end.Ended(pc.machine, 0);
  EXPECT_NE(terminal().TakeOutput().find("\x1b[2J"), std::string::npos);
}

}  // namespace
