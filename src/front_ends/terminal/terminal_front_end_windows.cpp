// The terminal front end in a Windows console (Windows Terminal, or the console of Windows 10 and
// later): the console in its virtual-terminal mode takes the same sequences as a terminal of the
// other systems, in 24-bit colour, and the screens are drawn with the frame's cell painter as
// there; the keys come as the console's input records, its new sizes as records too. The pictures
// are upper half blocks in the pictures' own colours (the other systems' picture library is not
// built for Windows). The console is taken for the run and given back as it was: at the end,
// while the game runs, and on a stop.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/cell_grid.h"
#include "frame/cell_painter.h"
#include "frame/console_font.h"
#include "frame/notice_line.h"
#include "frame/rasteriser.h"
#include "frame/screen_stamp.h"
#include "frame/stop_signal.h"
#include "frame/terminal_colours.h"
#include "frame/translation.h"
#include "front_ends/terminal/console_keys.h"
#include "front_ends/terminal/half_block_picture.h"
#include "front_ends/terminal/terminal_module.h"
#include "front_ends/terminal/terminal_reset.h"
#include "front_ends/terminal/terminal_screen.h"
#include "os/wide_text_windows.h"
#include "pc/machine.h"

namespace host::terminal {
namespace {

using Clock = std::chrono::steady_clock;

// The screen is drawn at most this often while the launcher is busy; at every key wait, busy
// wait and hand-over it is drawn at once.
constexpr auto kPaintInterval = std::chrono::milliseconds(15);
// A wait looks at stop signals (Ctrl+Break, the console closed) at least this often, and at the
// console's size (which not every console reports as a record) every few of them.
constexpr auto kLongestWait = std::chrono::milliseconds(50);
constexpr auto kSizeLookInterval = std::chrono::milliseconds(250);

constexpr DWORD kOutputMode = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT |
                              ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN;
// No line editing, no echo, no Ctrl+C as a signal (it is a key, as on the PC), no mouse
// selection; new sizes reported.
constexpr DWORD kInputMode = ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;

HANDLE ConsoleHandle(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || GetConsoleMode(handle, &mode) == 0) {
    return nullptr;
  }
  return handle;
}

std::optional<TerminalSize> ConsoleSize(HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(output, &info) == 0) return std::nullopt;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  return TerminalSize{std::clamp(columns, 1, kMostCells), std::clamp(rows, 1, kMostCells)};
}

// The console's modes as they were, and the launcher's.
class ConsoleModes {
 public:
  ConsoleModes(HANDLE input, HANDLE output) : input_(input), output_(output) {
    GetConsoleMode(input_, &saved_input_);
    GetConsoleMode(output_, &saved_output_);
  }
  ~ConsoleModes() { Restore(); }
  ConsoleModes(const ConsoleModes&) = delete;
  ConsoleModes& operator=(const ConsoleModes&) = delete;

  // Whether the console takes the terminal's sequences.
  bool EnterRaw() {
    raw_ = true;
    SetConsoleMode(input_, kInputMode);
    return SetConsoleMode(output_, kOutputMode) != 0;
  }
  void Restore() {
    if (!raw_) return;
    SetConsoleMode(input_, saved_input_);
    SetConsoleMode(output_, saved_output_);
    raw_ = false;
  }

 private:
  HANDLE input_;
  HANDLE output_;
  DWORD saved_input_ = 0;
  DWORD saved_output_ = 0;
  bool raw_ = false;
};

ConsoleKey KeyOf(const KEY_EVENT_RECORD& record) {
  ConsoleKey key;
  key.virtual_key = record.wVirtualKeyCode;
  key.character = static_cast<char32_t>(record.uChar.UnicodeChar);
  // Half of a character beyond the first 65,536: none that code page 437 has.
  if (key.character >= 0xD800 && key.character <= 0xDFFF) key.character = 0;
  const DWORD state = record.dwControlKeyState;
  key.shift = (state & SHIFT_PRESSED) != 0;
  key.ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  key.alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  key.repeat = record.wRepeatCount;
  return key;
}

class ConsoleFrontEnd final : public pc::FrontEnd {
 public:
  ConsoleFrontEnd(TerminalSettings settings, HANDLE input, HANDLE output)
      : settings_(settings), input_(input), output_(output), modes_(input, output) {
    const char* colorterm = std::getenv("COLORTERM");
    // The consoles that take the sequences at all take 24-bit colour.
    colours_ =
        PlanColours(settings_.colours,
                    colorterm != nullptr && *colorterm != '\0' ? colorterm : "truecolor", -1);
    TakeTerminal();
  }
  ~ConsoleFrontEnd() override {
    GiveTerminal(Holder::Nobody);
    PrintNotices();
  }
  ConsoleFrontEnd(const ConsoleFrontEnd&) = delete;
  ConsoleFrontEnd& operator=(const ConsoleFrontEnd&) = delete;

  void TakeInput(const pc::Machine& machine, pc::Moment moment, std::chrono::microseconds max_wait,
                 std::vector<std::uint16_t>& keys) override {
    const auto time = Clock::now();
    if (moment == pc::Moment::Game || holder_ != Holder::Launcher) {
      // The game has the console: its keys are the game's.
      Wait(&machine, time + max_wait, nullptr);
      return;
    }
    Refresh(machine, moment == pc::Moment::KeyWait);
    // Even without a wait the console is looked at: a key typed while the launcher is busy
    // reaches the keyboard buffer before the launcher next empties it, as on the PC.
    Wait(&machine, time + max_wait, &keys);
  }

  void Spin(const pc::Machine& machine, std::chrono::microseconds modelled) override {
    Refresh(machine, true);
    Wait(&machine, Clock::now() + modelled, nullptr);
  }

  void SpeakerChanged(const pc::Machine& /*machine*/, const pc::SpeakerEvent& event) override {
    if (event.sounding && !settings_.mute && holder_ == Holder::Launcher) Write("\a");
  }

  void ChildStarting(const pc::Machine& machine) override {
    Refresh(machine, true);
    GiveTerminal(Holder::Child);
  }

  void ChildEnded(const pc::Machine& /*machine*/) override {
    if (holder_ == Holder::Child) TakeTerminal();
  }

  void Ended(const pc::Machine& machine, std::uint8_t /*return_code*/) override {
    Refresh(machine, true);
    GiveTerminal(Holder::Nobody);
    PrintNotices();
  }

  void Notice(pc::NoticeKind /*kind*/, std::string_view text) override {
    notices_.emplace_back(text);
    if (holder_ == Holder::Nobody) PrintNotices();
  }

 private:
  enum class Holder : std::uint8_t { Launcher, Child, Nobody };

  void TakeTerminal() {
    if (!modes_.EnterRaw()) {
      throw std::runtime_error(
          _("this console does not take the terminal's sequences (its virtual-terminal mode, in "
            "Windows 10 and later): use --frontend window"));
    }
    size_ = ConsoleSize(output_).value_or(TerminalSize{});
    size_looked_ = Clock::now();
    // Whatever the console showed is scrolled up into its history rather than overwritten; the
    // launcher's screen then starts at the top-left corner.
    Write((holder_ == Holder::Child ? std::string(kTerminalReset) : std::string()) +
          "\x1b[0m\x1b[?25l" + std::string(static_cast<std::size_t>(size_.rows), '\n') +
          "\x1b[H\x1b[2J");
    holder_ = Holder::Launcher;
    shown_.reset();
    shown_grid_ = {};
    clear_first_ = false;
    painter_.Forget();
  }

  void GiveTerminal(Holder next) {
    if (holder_ == Holder::Child && next == Holder::Nobody) {
      // The game has ended (a stop of the run ends it first): the user gets the console as it
      // was, whatever the game did to it, with the cursor below the launcher's last screen.
      Write(std::string(kTerminalReset) + HandOverScreen(shown_grid_, size_.columns, size_.rows) +
            "\x1b[?25h");
      modes_.Restore();
      holder_ = next;
      return;
    }
    if (holder_ != Holder::Launcher) {
      if (next == Holder::Nobody) holder_ = next;
      return;
    }
    Write(HandOverScreen(shown_grid_, size_.columns, size_.rows, next == Holder::Child) +
          "\x1b[?25h");
    modes_.Restore();
    holder_ = next;
  }

  void Refresh(const pc::Machine& machine, bool now) {
    if (holder_ != Holder::Launcher) return;
    if (!clear_first_ && shown_ && *shown_ == StampOf(machine)) return;
    const auto time = Clock::now();
    if (!now && time - last_paint_ < kPaintInterval) return;

    const pc::VideoState& video = machine.video();
    const bool text = video.mode == pc::VideoMode::Text80x25;
    const bool shown_text = shown_ && shown_->video.mode == pc::VideoMode::Text80x25;
    const bool fresh = clear_first_ || !shown_ || text != shown_text;
    const bool too_small = text && TooSmallForText(size_);
    std::string out;
    if (fresh) {
      out += kClearScreen;
      painter_.Forget();
      if (too_small) {
        out += MoveTo(0, size_.rows - 1) + "\x1b[7m" + TooSmallMessage(size_) + "\x1b[0m";
      }
    }
    if (!text) {
      const ConsoleFont no_font;  // the graphics modes draw no characters
      const PictureSize size = FitPicture(size_.columns, size_.rows);
      CellGrid grid = HalfBlockCells(Rasterise(machine, no_font), size.width, size.height);
      out += painter_.Paint(grid, size_.columns, size_.rows, colours_.pictures);
      out += "\x1b[?25l";  // the graphics modes show no cursor
      shown_grid_ = std::move(grid);
    } else {
      CellGrid grid = TextCells(machine);
      // A console too small for the text screen keeps its last line for the message.
      const int rows = too_small ? size_.rows - 1 : size_.rows;
      out += painter_.Paint(grid, size_.columns, rows, colours_.text);
      // The text mode's cursor where the video BIOS keeps it.
      const bool cursor_shown = video.cursor.start_line <= video.cursor.end_line &&
                                video.cursor_column < size_.columns && video.cursor_row < rows;
      out += cursor_shown ? MoveTo(video.cursor_column, video.cursor_row) + "\x1b[?25h"
                          : std::string("\x1b[?25l");
      shown_grid_ = std::move(grid);
    }
    clear_first_ = false;
    Write(out);
    shown_ = StampOf(machine);
    last_paint_ = time;
  }

  // Waits until `deadline` for stop signals and, with `keys`, for keys; returns early once keys
  // came.
  void Wait(const pc::Machine* machine, Clock::time_point deadline,
            std::vector<std::uint16_t>* keys) {
    for (bool looked = false;; looked = true) {
      CheckStopSignal();
      if (keys != nullptr) {
        TakeRecords(machine, *keys);
        if (!keys->empty()) return;
      }
      const auto time = Clock::now();
      if (holder_ == Holder::Launcher && time - size_looked_ >= kSizeLookInterval) {
        size_looked_ = time;
        if (ConsoleSize(output_).value_or(size_) != size_) Resized(machine);
      }
      if (looked && time >= deadline) return;
      const auto timeout = std::chrono::ceil<std::chrono::milliseconds>(
          std::clamp(deadline - time, Clock::duration::zero(), Clock::duration(kLongestWait)));
      if (keys != nullptr) {
        WaitForSingleObject(input_, static_cast<DWORD>(timeout.count()));
      } else {
        Sleep(static_cast<DWORD>(timeout.count()));
      }
    }
  }

  // The console's records that have come: key presses as words, new sizes.
  void TakeRecords(const pc::Machine* machine, std::vector<std::uint16_t>& keys) {
    DWORD waiting = 0;
    while (GetNumberOfConsoleInputEvents(input_, &waiting) != 0 && waiting > 0) {
      INPUT_RECORD records[64];
      DWORD got = 0;
      if (ReadConsoleInputW(input_, records, 64, &got) == 0 || got == 0) return;
      bool resized = false;
      for (DWORD i = 0; i < got; ++i) {
        if (records[i].EventType == KEY_EVENT && records[i].Event.KeyEvent.bKeyDown) {
          for (const std::uint16_t word : WordsForConsoleKey(KeyOf(records[i].Event.KeyEvent))) {
            keys.push_back(word);
          }
        } else if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) {
          resized = true;
        }
      }
      if (resized) Resized(machine);
    }
  }

  void Resized(const pc::Machine* machine) {
    size_ = ConsoleSize(output_).value_or(size_);
    clear_first_ = true;
    if (machine != nullptr) Refresh(*machine, true);
  }

  void Write(std::string_view bytes) {
    const std::wstring wide = windows::Widen(bytes);
    for (std::size_t done = 0; done < wide.size();) {
      DWORD written = 0;
      const auto piece = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 16384));
      if (WriteConsoleW(output_, wide.data() + done, piece, &written, nullptr) == 0 ||
          written == 0) {
        return;  // the console has gone
      }
      done += written;
    }
  }

  void PrintNotices() {
    for (const std::string& text : notices_) std::cerr << FormatNotice(text);
    std::cerr.flush();
    notices_.clear();
  }

  TerminalSettings settings_;
  HANDLE input_;
  HANDLE output_;
  ConsoleModes modes_;
  ColourPlan colours_;
  TerminalSize size_;
  Clock::time_point size_looked_{};
  Holder holder_ = Holder::Nobody;

  CellPainter painter_;
  CellGrid shown_grid_;
  bool clear_first_ = true;
  std::optional<ScreenStamp> shown_;
  Clock::time_point last_paint_{};
  std::vector<std::string> notices_;
};

}  // namespace

std::optional<std::string> WhyNoTerminalFrontEnd() {
  const HANDLE input = ConsoleHandle(STD_INPUT_HANDLE);
  const HANDLE output = ConsoleHandle(STD_OUTPUT_HANDLE);
  if (input == nullptr) {
    return _(
        "the terminal front end needs a console to read its keys from, and standard input "
        "is none: start it in cmd, PowerShell or Windows Terminal as launcher (launcher.com, "
        "which the console waits for), not as launcher.exe");
  }
  if (output == nullptr) {
    return _(
        "the terminal front end needs a console to draw its screens in, and standard output "
        "is none: start it in cmd, PowerShell or Windows Terminal, its output not redirected");
  }
  // The console takes the terminal's sequences: tried, and given back.
  DWORD mode = 0;
  GetConsoleMode(output, &mode);
  const bool sequences = SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  SetConsoleMode(output, mode);
  if (!sequences) {
    return _(
        "this console does not take the terminal's sequences (its virtual-terminal mode, in "
        "Windows 10 and later): use --frontend window");
  }
  return std::nullopt;
}

std::unique_ptr<pc::FrontEnd> LoadTerminalFrontEnd(const TerminalSettings& settings) {
  if (const auto why_not = WhyNoTerminalFrontEnd()) throw std::runtime_error(*why_not);
  return std::make_unique<ConsoleFrontEnd>(settings, ConsoleHandle(STD_INPUT_HANDLE),
                                           ConsoleHandle(STD_OUTPUT_HANDLE));
}

}  // namespace host::terminal
