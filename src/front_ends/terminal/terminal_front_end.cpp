#include "front_ends/terminal/terminal_front_end.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "frame/console_font.h"
#include "frame/notice_line.h"
#include "frame/stop_signal.h"
#include "frame/translation.h"
#include "front_ends/terminal/terminal_reset.h"

namespace host::terminal {
namespace {

// The screen is drawn at most this often while the launcher is busy; at every key wait, busy
// wait and hand-over it is drawn at once.
constexpr auto kPaintInterval = std::chrono::milliseconds(15);

std::string_view EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

TerminalIdentity Identity() {
  const std::string_view term = EnvironmentValue("TERM");
  const bool in_tmux = std::getenv("TMUX") != nullptr || term.substr(0, 4) == "tmux" ||
                       term.substr(0, 6) == "screen";
  return {term, EnvironmentValue("TERM_PROGRAM"), in_tmux};
}

// How long answers the terminal did not give in time are waited for, dropped as they come.
constexpr auto kLateAnswersOwed = std::chrono::seconds(10);

}  // namespace

TerminalFrontEnd::TerminalFrontEnd(TerminalSettings settings)
    : settings_(settings),
      output_(settings.output_fd),
      own_input_(OpenOwnDescription(settings.input_fd, true)),
      modes_(settings.input_fd, output_.own_descriptor()),
      keys_(KeyDecoder::ForTerminal(own_input_.get() >= 0 ? own_input_.get() : settings.input_fd)) {
  TakeTerminal();
  const TerminalIdentity identity = Identity();
  const std::string_view colorterm = EnvironmentValue("COLORTERM");
  const bool ask_colours = ShouldAskColours(settings_.colours, colorterm, identity);
  ProbeAnswers answers;
  const bool asked = ShouldProbe(settings_.graphics, identity) ||
                     (ask_colours && settings_.colours == ColourChoice::Auto);
  if (asked) {
    answers = ProbeTerminal(settings_.input_fd, output_, settings_.probe_timeout, ask_colours);
    // What the terminal did not answer in time may come later, and is no key.
    if (!answers.answered) keys_.ExpectLateAnswers(Clock::now() + kLateAnswersOwed);
  }
  cell_ = answers.cell;

  // The colours: what the terminal said of them, else what TERM's entry says.
  ColourEvidence evidence;
  evidence.colorterm = colorterm;
  evidence.direct_colour = answers.direct_colour;
  evidence.told_colours = answers.colours;
  evidence.palette_size = answers.PaletteSize();
  // tmux itself (not GNU screen, whose TERM is taken for tmux's above) takes 256 colours.
  evidence.in_tmux = std::getenv("TMUX") != nullptr || identity.term.starts_with("tmux");
  if (!evidence.direct_colour && evidence.told_colours <= 0 && evidence.palette_size == 0) {
    evidence.terminfo_colours = TerminfoColours(settings_.output_fd);
  }
  colours_ = PlanColours(settings_.colours, evidence);

  // A terminal that reported its palette lets pictures in fewer colours take colours of it.
  const Graphics graphics = ChooseGraphics(settings_.graphics, identity, answers);
  pictures_ = std::make_unique<PictureOutput>(
      graphics, colours_.pictures,
      identity.term == "linux" ? SymbolSet::HalfBlocks : SymbolSet::BlockElements,
      SlotsFor(colours_.pictures, {answers.palette.begin(), answers.palette.end()}));
}

CellPixels TerminalFrontEnd::QueryCell() const {
  if (PlausibleCell(cell_)) return cell_;
  const PixelSize pixels = QueryPixelSize(settings_.output_fd);
  if (pixels.width <= 0 || pixels.height <= 0 || pixels.columns <= 0 || pixels.rows <= 0) {
    return kUsualCell;
  }
  const CellPixels cell{pixels.width / pixels.columns, pixels.height / pixels.rows};
  return PlausibleCell(cell) ? cell : kUsualCell;
}

TerminalFrontEnd::~TerminalFrontEnd() {
  GiveTerminal(Holder::Nobody);
  PrintNotices();
}

void TerminalFrontEnd::TakeTerminal() {
  // The raw mode is made from the user's modes, whatever the game left.
  modes_.EnterRaw();
  keys_.Start();
  size_ = QueryTerminalSize(settings_.output_fd).value_or(TerminalSize{});
  // Whatever the terminal showed is scrolled up into its history rather than overwritten; the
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

void TerminalFrontEnd::GiveTerminal(Holder next) {
  if (next == Holder::Nobody) DropOutputLeftBehind();
  if (holder_ == Holder::Child && next == Holder::Nobody) {
    // The game has ended (a stop of the run ends it first): the user gets the terminal as it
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
  // A picture in pixels is not left behind at the end. For the game a sixel picture stays, as
  // the half blocks do: it is the cells' own content, which the game's output replaces; a kitty
  // image would lie over whatever the game writes there.
  const bool keep = next == Holder::Child && pictures_->graphics() == Graphics::Sixel;
  std::string out = keep ? std::string() : RemovePixels();
  if (pictures_->palette_taken()) {
    // The picture stays, in the terminal's own colours, which come back.
    for (const std::string& row : pictures_->DrawLastInOwnColours()) out += row;
    out += pictures_->GivePaletteBack();
  }
  Write(out + HandOverScreen(shown_grid_, size_.columns, size_.rows, next == Holder::Child) +
        "\x1b[?25h");
  keys_.Stop();
  modes_.Restore();
  holder_ = next;
}

bool TerminalFrontEnd::ScreenChanged(const pc::Machine& machine) const {
  return !shown_ || *shown_ != StampOf(machine);
}

void TerminalFrontEnd::Refresh(const pc::Machine& machine, bool now) {
  if (holder_ != Holder::Launcher) return;
  if (!clear_first_ && !ScreenChanged(machine)) return;
  const auto time = Clock::now();
  if (!now && time - last_paint_ < kPaintInterval) return;

  const pc::VideoState& video = machine.video();
  const bool text = video.mode == pc::VideoMode::Text80x25;
  const bool shown_text = shown_ && shown_->video.mode == pc::VideoMode::Text80x25;
  const bool fresh = clear_first_ || !shown_ || text != shown_text;
  std::string out;
  if (!text) {
    out = PaintPicture(machine, fresh);
    out += "\x1b[?25l";  // the graphics modes show no cursor
  } else {
    CellGrid grid = TextCells(machine);
    const bool too_small = TooSmallForText(size_);
    if (fresh) {
      out += RemovePixels();
      out += kClearScreen;
      // The text takes the terminal's colours; a picture's come out of its palette.
      out += pictures_->GivePaletteBack();
      painter_.Forget();
      if (too_small) {
        out += MoveTo(0, size_.rows - 1) + "\x1b[7m" + TooSmallMessage(size_) + "\x1b[0m";
      }
    }
    // A terminal too small for the text screen keeps its last line for the message.
    const int rows = too_small ? size_.rows - 1 : size_.rows;
    out += painter_.Paint(grid, size_.columns, rows, colours_.text);

    // The text mode's cursor where the video BIOS keeps it.
    const bool cursor_shown = video.cursor.start_line <= video.cursor.end_line &&
                              video.cursor_column < size_.columns && video.cursor_row < rows;
    if (cursor_shown) {
      out += MoveTo(video.cursor_column, video.cursor_row) + "\x1b[?25h";
    } else {
      out += "\x1b[?25l";
    }
    shown_grid_ = std::move(grid);
    shown_picture_.clear();
  }
  clear_first_ = false;
  Write(out);

  shown_ = StampOf(machine);
  last_paint_ = time;
}

std::string TerminalFrontEnd::PaintPicture(const pc::Machine& machine, bool fresh) {
  const PicturePlace place =
      PlacePicture(pictures_->graphics(), size_.columns, size_.rows, QueryCell());
  std::string out;
  if (fresh || place != shown_place_) {
    out += RemovePixels();
    out += kClearScreen;
    shown_picture_.clear();
  } else if (pixels_shown_) {
    // A new image replaces the last one whole.
    out += RemovePixels();
  }
  const ConsoleFont no_font;  // the graphics modes draw no characters
  std::vector<std::string> pieces = pictures_->Draw(Rasterise(machine, no_font), place);
  // The picture's colours into the palette first; rows in the colours before need drawing again.
  if (const std::string change = pictures_->TakePaletteChange(); !change.empty()) {
    out += change;
    shown_picture_.clear();
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // A symbol row that has not changed is not written again.
    if (i < shown_picture_.size() && shown_picture_[i] == pieces[i] && !pixels_shown_) continue;
    out += pieces[i];
  }
  pixels_shown_ = pictures_->graphics() != Graphics::Symbols && !pieces.empty();
  shown_picture_ = std::move(pieces);
  shown_place_ = place;
  // For the hand-over, the cells the picture covers have something on them.
  shown_grid_ = CellGrid(place.columns, place.rows);
  for (Cell& cell : shown_grid_.cells) cell.glyph = kUpperHalfBlock;
  return out;
}

std::string TerminalFrontEnd::RemovePixels() {
  if (!pixels_shown_) return {};
  pixels_shown_ = false;
  shown_picture_.clear();
  shown_grid_ = {};
  return pictures_->Remove() + std::string(kClearScreen);
}

void TerminalFrontEnd::TakeInput(const pc::Machine& machine, pc::Moment moment,
                                 std::chrono::microseconds max_wait,
                                 std::vector<std::uint16_t>& keys) {
  const auto time = Clock::now();
  if (moment == pc::Moment::Game || holder_ != Holder::Launcher) {
    // The game has the terminal: only signals are watched.
    Wait(&machine, time + max_wait, nullptr);
    return;
  }
  Refresh(machine, moment == pc::Moment::KeyWait);
  // Even without a wait the terminal is looked at: a key typed while the launcher is busy
  // reaches the keyboard buffer before the launcher next empties it, as on the PC.
  Wait(&machine, time + max_wait, &keys);
}

void TerminalFrontEnd::Spin(const pc::Machine& machine, std::chrono::microseconds modelled) {
  Refresh(machine, true);
  Wait(&machine, Clock::now() + modelled, nullptr);
}

void TerminalFrontEnd::SpeakerChanged(const pc::Machine& /*machine*/,
                                      const pc::SpeakerEvent& event) {
  if (event.sounding && !settings_.mute && holder_ == Holder::Launcher) Write("\a");
}

void TerminalFrontEnd::ChildStarting(const pc::Machine& machine) {
  Refresh(machine, true);
  GiveTerminal(Holder::Child);
}

void TerminalFrontEnd::ChildEnded(const pc::Machine& /*machine*/) {
  if (holder_ != Holder::Child) return;
  if (stopping_) {
    GiveTerminal(Holder::Nobody);
  } else {
    TakeTerminal();
  }
}

void TerminalFrontEnd::Ended(const pc::Machine& machine, std::uint8_t /*return_code*/) {
  Refresh(machine, true);
  GiveTerminal(Holder::Nobody);
  PrintNotices();
}

void TerminalFrontEnd::Notice(pc::NoticeKind /*kind*/, std::string_view english) {
  const std::string text = TranslateNotice(english);  // the core's words, in the user's
  notices_.emplace_back(text);
  if (holder_ == Holder::Nobody) PrintNotices();
}

void TerminalFrontEnd::PrintNotices() {
  for (const std::string& text : notices_) {
    WriteAll(settings_.message_fd, FormatNotice(text));
  }
  notices_.clear();
}

void TerminalFrontEnd::Write(std::string_view bytes) {
  output_.Write(bytes);
}

void TerminalFrontEnd::DropOutputLeftBehind() {
  if (CaughtStopSignal() != 0 && output_.TakeCutShort()) modes_.DropPendingOutput();
}

void TerminalFrontEnd::Wait(const pc::Machine* machine, Clock::time_point deadline,
                            std::vector<std::uint16_t>* keys) {
  bool bytes_came = false;
  for (bool looked = false;; looked = true) {
    // What came while a write waited for the terminal.
    for (const int signal_number : output_.TakeSignals()) Handle(signal_number, machine);
    const auto time = Clock::now();
    if (keys != nullptr) {
      keys_.TakeKeys(*keys);
      if (keys_.pending()) {
        // A sequence is timed from its last byte: one that arrives in pieces is still one.
        if (!sequence_since_ || bytes_came) sequence_since_ = time;
        if (time - *sequence_since_ >= keys_.sequence_wait()) keys_.TakePending(*keys);
      }
      bytes_came = false;
      if (!keys_.pending()) sequence_since_.reset();
      if (!keys->empty()) return;
      if (keys_.closed()) StopForClosedTerminal();
    }
    auto until = deadline;
    if (keys != nullptr && sequence_since_) {
      until = std::min(until, *sequence_since_ + keys_.sequence_wait());
    }
    if (looked && time >= deadline) return;
    const auto timeout = std::max(Clock::duration::zero(), until - time);

    pollfd watched[2] = {{SignalDescriptor(), POLLIN, 0}, {settings_.input_fd, POLLIN, 0}};
    const nfds_t count = keys != nullptr ? 2 : 1;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    const timespec wait{
        static_cast<time_t>(seconds.count()),
        static_cast<long>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(timeout - seconds).count())};
    if (ppoll(watched, count, &wait, nullptr) < 0 && errno != EINTR) return;
    if (watched[0].revents & POLLIN) {
      for (const int signal_number : TakeSignals()) Handle(signal_number, machine);
    }
    if (count == 2 && watched[1].revents != 0) {
      if (!(watched[1].revents & POLLIN)) StopForClosedTerminal();
      bytes_came = keys_.ReadAvailable();
    }
  }
}

void TerminalFrontEnd::StopForClosedTerminal() {
  GiveTerminal(Holder::Nobody);
  PrintNotices();
  throw pc::HostStop(1, _("the terminal has closed"));
}

void TerminalFrontEnd::Handle(int signal_number, const pc::Machine* machine) {
  switch (signal_number) {
    case SIGWINCH:
      size_ = QueryTerminalSize(settings_.output_fd).value_or(size_);
      clear_first_ = true;
      if (machine != nullptr) Refresh(*machine, true);
      return;
    case SIGTSTP: {
      const Holder holder = holder_;
      if (holder == Holder::Launcher) GiveTerminal(Holder::Nobody);
      raise(SIGSTOP);
      // Continued: the shell has had the terminal meanwhile.
      if (holder == Holder::Launcher) TakeTerminal();
      holder_ = holder;
      if (machine != nullptr) Refresh(*machine, true);
      return;
    }
    case SIGCONT:
      // Stopped and continued from outside: the terminal's modes may have been changed.
      if (holder_ == Holder::Launcher) {
        modes_.EnterRaw();
        clear_first_ = true;
        if (machine != nullptr) Refresh(*machine, true);
      }
      return;
    default:
      // The terminal's Ctrl+C and Ctrl+\ go to the game's own process group while it runs: a
      // SIGINT or SIGQUIT that reaches the launcher was sent to it.
      break;
  }
  if (!IsStopSignal(signal_number)) return;
  if (holder_ == Holder::Child) {
    stopping_ = true;  // the terminal is given back once the game has been ended
  } else {
    GiveTerminal(Holder::Nobody);
    PrintNotices();
  }
  StopForSignal(signal_number);
}

}  // namespace host::terminal

namespace host::terminal {

std::unique_ptr<pc::FrontEnd> MakeTerminalFrontEnd(const TerminalSettings& settings) {
  if (const auto why_not = WhyNoTerminal()) throw std::runtime_error(*why_not);
  return std::make_unique<TerminalFrontEnd>(settings);
}

}  // namespace host::terminal
