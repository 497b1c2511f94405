#include "front_ends/window/window_front_end.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <string>

#include "frame/image_scale.h"
#include "frame/message_text.h"
#include "frame/notice_line.h"
#include "frame/png_writer.h"
#include "frame/rasteriser.h"
#include "frame/screen_lines.h"
#include "frame/stop_signal.h"
#include "frame/translation.h"
#include "os/environment.h"
#include "os/local_time.h"
#include "os/signal_owner.h"
#include "os/user_folders.h"
#include "pc/machine.h"

namespace host::window {
namespace {

using namespace std::chrono_literals;

// A launcher that changes the screen at request after request is shown at the display's pace,
// not drawn (and waited for) at every request.
constexpr auto kFramePacing = 14ms;
// SDL is asked for events at least this often, whatever the display connection says.
constexpr auto kLongestUnasked = 100ms;
// A message box waits for the desktop's events (and signals) this long at a time at most.
constexpr auto kLongestBoxWait = 10s;
// Busy waits closer together than this keep one real-time schedule.
constexpr auto kSpinJoin = 20ms;
// SDL reads the controllers when it is asked for events: this often while one is there (the
// delay of a button at most), and this often while none is, to find one plugged in.
constexpr auto kGamepadLook = 10ms;
constexpr auto kGamepadPlugLook = 1s;
// The length of one half of the cursor's blink, in nanoseconds.
constexpr std::int64_t kBlinkHalfNs =
    std::int64_t{kCursorBlinkFrames} * 1'000'000'000 / kTextFrameRateHz;

// Why the desktop named in the environment could not be opened, in the user's words.
std::string UnreachableDisplay() {
  std::string named;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == 0) continue;
    if (!named.empty()) named += _(" or ");
    named += std::string(name) + "=" + value;
  }
  return MessageText(_("no window: the display %s cannot be reached (no display server answers "
                       "there)"),
                     named.c_str());
}

constexpr int kSmallestScreenshotWidth = 640;

std::string ScreenshotName(std::time_t when, int attempt) {
  const std::tm local = LocalTime(when);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
  std::string name = std::string("launcher-") + stamp;
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name + ".png";
}

// Where a screenshot goes when no folder was named: the user's pictures folder, made when it is
// not there yet (in a home folder that is), else the current folder.
std::filesystem::path ScreenshotFolder() {
  std::error_code error;
  if (const auto pictures = PicturesFolder()) {
    if (std::filesystem::is_directory(*pictures, error)) return *pictures;
    if (std::filesystem::is_directory(pictures->parent_path(), error) &&
        std::filesystem::create_directory(*pictures, error)) {
      return *pictures;
    }
  }
  return std::filesystem::current_path(error);
}

}  // namespace

WindowFrontEnd::WindowFrontEnd(ConsoleFont font, WindowSettings settings)
    : video_(SDL_INIT_VIDEO), font_(std::move(font)), settings_(std::move(settings)) {
  if (!video_.ok())
    throw std::runtime_error(MessageText(_("cannot start SDL's video: %s"), SDL_GetError()));
  const PixelSize text_screen{settings_.nine_dot_cells ? 720 : 640, 400};
  screen_ =
      std::make_unique<SdlScreen>(settings_.title.c_str(), text_screen, settings_.square_pixels,
                                  settings_.fullscreen, words_, font_);
  desktop_ = std::make_unique<DesktopEvents>(screen_->window());
  game_window_ = std::make_unique<GameWindowKeeper>(screen_->window());
  SDL_StartTextInput();
}

void WindowFrontEnd::OpenGamepads() {
  if (gamepads_opened_) return;
  gamepads_opened_ = true;
  // SDL tells of the controllers already there as of ones plugged in.
  gamepads_ = std::make_unique<Gamepads>();
  if (!gamepads_->ok()) gamepads_.reset();
}

void WindowFrontEnd::ShowGamepadHint() {
  const std::string hint =
      gamepads_ && gamepads_->any() ? GamepadHint(screen_kind_, gamepads_->type()) : "";
  if (hint == gamepad_hint_) return;
  gamepad_hint_ = hint;
  words_.SetStandingLine(hint);
  window_dirty_ = true;
}

void WindowFrontEnd::OpenSpeaker() {
  if (speaker_opened_ || settings_.mute) return;
  speaker_opened_ = true;
  speaker_ = std::make_unique<SdlSpeaker>();
  if (!speaker_->playing()) speaker_.reset();
}

WindowFrontEnd::~WindowFrontEnd() = default;

void WindowFrontEnd::TakeInput(const pc::Machine& machine, pc::Moment /*moment*/,
                               std::chrono::microseconds max_wait,
                               std::vector<std::uint16_t>& keys) {
  const auto start = Clock::now();
  ThrowIfClosed();
  // A stop signal ends the run as it does in every front end.
  CheckStopSignal();
  if (max_wait.count() > 0) {
    // The launcher polls an empty keyboard buffer: the screen is drawn, then the desktop's
    // events are waited for, up to the blink of the cursor or the end of the wait.
    const auto until = start + max_wait;
    Refresh(machine, true);
    // The sound device opens once the first screen is in view: opening it can take a good part
    // of a second, and no tone can sound before the launcher has seen a key. So do the game
    // controllers, whose search takes some milliseconds.
    OpenSpeaker();
    OpenGamepads();
    for (auto now = start; typed_.empty() && now < until; now = Clock::now()) {
      TakeEvents(std::min(until, NextChange(machine, now)));
      Refresh(machine, true);
      ThrowIfClosed();
      CheckStopSignal();
    }
  } else if (start - last_look_ >= 1ms) {
    // Requests come in bursts; between them the desktop is asked at most once a millisecond.
    TakeEvents(start);
    Refresh(machine, false);
    ThrowIfClosed();
  }
  if (!game_running_) keys.insert(keys.end(), typed_.begin(), typed_.end());
  typed_.clear();
}

void WindowFrontEnd::Spin(const pc::Machine& machine, std::chrono::microseconds modelled) {
  OpenSpeaker();
  if (speaker_) speaker_->Play(machine.modelled_time());
  const auto now = Clock::now();
  const auto start = (spin_until_ && now - *spin_until_ < kSpinJoin) ? *spin_until_ : now;
  const auto until = start + modelled;
  spin_until_ = until;
  // What the launcher put on the screen before its busy wait is in view during it.
  Refresh(machine, true);
  for (auto t = now; t < until && !close_requested_; t = Clock::now()) {
    TakeEvents(std::min(until, NextChange(machine, t)));
    Refresh(machine, true);
  }
}

void WindowFrontEnd::SpeakerChanged(const pc::Machine& /*machine*/, const pc::SpeakerEvent& event) {
  OpenSpeaker();
  if (speaker_) speaker_->Add(event);
}

// The launcher's window shows the screen the game starts on, as the PC's screen does, until the
// game's window takes its place: DOSBox's inside it (ShowGameWindow), or a window of its own over
// it (a program of this system opens where Place says), or the launcher's gives way to it
// (GiveWay). It takes no keys until the game has ended.
void WindowFrontEnd::ChildStarting(const pc::Machine& machine) {
  Refresh(machine, true);
  had_focus_ = (SDL_GetWindowFlags(screen_->window()) & SDL_WINDOW_INPUT_FOCUS) != 0;
  game_running_ = true;
  keys_.Reset();
  typed_.clear();
}

std::vector<std::string> WindowFrontEnd::ConcealGameWindow() {
  std::vector<std::string> environment = game_window_->Conceal();
  desktop_->Watch(game_window_->descriptor());
  return environment;
}

bool WindowFrontEnd::ShowGameWindow() {
  const bool focused = (SDL_GetWindowFlags(screen_->window()) & SDL_WINDOW_INPUT_FOCUS) != 0;
  return game_window_->Show(focused);
}

void WindowFrontEnd::GiveWay() {
  SDL_HideWindow(screen_->window());
}

std::string WindowFrontEnd::KeyboardLayout() const {
  return game_window_->KeyboardLayout();
}

void WindowFrontEnd::ChildEnded(const pc::Machine& machine) {
  // Keys pressed in the window while the game ran were meant for the game, not the launcher.
  TakeEvents(Clock::now());
  game_running_ = false;
  keys_.Reset();
  typed_.clear();
  // The window comes back with the launcher's next screen (the continuation or the exit screen),
  // not with picture 97 as the game found it.
  reveal_pending_ = true;
  drawn_ = StampOf(machine);
}

void WindowFrontEnd::Reveal() {
  if (!reveal_pending_) return;
  reveal_pending_ = false;
  game_window_->Release();
  SDL_ShowWindow(screen_->window());
  SDL_RaiseWindow(screen_->window());
  // The keys come back to the launcher's window, where the game's window took them from it (a
  // desktop with no window manager gives them to nobody when the game's window goes).
  if (had_focus_) TakeKeyboardBack(screen_->window());
  screen_->ShowAgain();
}

std::optional<WindowPlace> WindowFrontEnd::Place() const {
  SDL_Window* window = screen_->window();
  WindowPlace place;
  SDL_GetWindowPosition(window, &place.x, &place.y);
  SDL_GetWindowSize(window, &place.width, &place.height);
  place.fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  if (place.width <= 0 || place.height <= 0) return std::nullopt;
  return place;
}

void WindowFrontEnd::Ended(const pc::Machine& machine, std::uint8_t /*return_code*/) {
  // As on DOS, the exit notice stays in view after the launcher has returned: until a key, a
  // close or the end of the exit screen's time.
  TakeEvents(Clock::now());
  keys_.Reset();
  typed_.clear();
  Refresh(machine, true);
  const auto until = Clock::now() + settings_.exit_screen_time;
  for (;;) {
    const auto now = Clock::now();
    if (!typed_.empty() || close_requested_ || now >= until) break;
    TakeEvents(std::min(until, NextChange(machine, now)));
    Refresh(machine, true);
  }
  typed_.clear();
  SDL_HideWindow(screen_->window());
  if (speaker_) speaker_->Drain(std::chrono::seconds(1));
  if (StandardOutputIsTerminal()) std::cout << TextScreenLines(machine) << std::flush;
}

void WindowFrontEnd::Notice(pc::NoticeKind kind, std::string_view english) {
  const std::string text = TranslateNotice(english);  // the core's words, in the user's
  std::cerr << FormatNotice(text);
  // Started from the desktop's menu, the user sees no standard error: each notice is on the
  // window's notice line for a while too, and the show goes on.
  Tell(NoticeLine(text));
  // A game that does not start ends the episode there: that waits in a box until the user has
  // seen it. So does a folder with no episode where nobody reads standard error (opened from the
  // desktop), which is most likely not the one meant.
  if (kind == pc::NoticeKind::GameCannotStart ||
      (kind == pc::NoticeKind::NoEpisode && settings_.no_episode_in_a_box)) {
    ShowBox(NoticeLine(text));
  }
}

void WindowFrontEnd::Tell(const std::string& line) {
  words_.AddNotice(line, Clock::now());
  screen_->ShowAgain();
  drawn_since_pump_ = true;
}

void WindowFrontEnd::ShowBox(const std::string& line) {
  words_.OpenBox(line);
  window_dirty_ = true;
  TakeEvents(Clock::now());
  keys_.Reset();
  typed_.clear();
  // The box waits as the rest of the run does: for a key, the close button or a stop signal.
  while (typed_.empty()) {
    if (window_dirty_ || words_.Expire(Clock::now())) {
      window_dirty_ = false;
      screen_->ShowAgain();
      drawn_since_pump_ = true;
    }
    TakeEvents(std::min(words_.NextChange(), Clock::now() + kLongestBoxWait));
    if (close_requested_) {
      words_.CloseBox();
      ThrowIfClosed();
    }
    CheckStopSignal();
  }
  typed_.clear();
  words_.CloseBox();
  screen_->ShowAgain();
}

void WindowFrontEnd::TakeEvents(Clock::time_point until) {
  const auto now = Clock::now();
  // Signals (Ctrl+C where the launcher was started) become quit events only when SDL looks.
  // Drawing reads the display connection too, and may leave events read but not yet taken.
  // The controllers tell of nothing on the display connection: SDL looks at them when asked.
  const auto gamepads_due = [this](Clock::time_point t) {
    return gamepads_ && t >= next_gamepad_look_;
  };
  bool look = drawn_since_pump_ || now - last_pump_ >= kLongestUnasked || gamepads_due(now);
  if (!look && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0) {
    const auto wake = gamepads_ ? std::min(until, next_gamepad_look_) : until;
    // Rounded up: a wait shorter than a millisecond would only spin.
    const auto wait = wake > now ? std::chrono::ceil<std::chrono::milliseconds>(wake - now)
                                 : std::chrono::milliseconds(0);
    look = desktop_->Wait(std::min(wait, game_window_->LookAgainWithin())) ||
           gamepads_due(Clock::now());
  }
  if (look) {
    SDL_PumpEvents();
    last_pump_ = Clock::now();
    drawn_since_pump_ = false;
    if (gamepads_) {
      next_gamepad_look_ = last_pump_ + (gamepads_->any() ? kGamepadLook : kGamepadPlugLook);
    }
  }
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    TakeEvent(event);
  }
  std::vector<std::uint16_t> words;
  keys_.Flush(words);
  if (!game_running_) typed_.insert(typed_.end(), words.begin(), words.end());
  game_window_->Pump();
  last_look_ = Clock::now();
}

void WindowFrontEnd::TakeEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      close_requested_ = true;
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        close_requested_ = true;
        window_closed_ = true;
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && game_running_) {
        game_window_->Focus();  // the keys are the game's, in its window inside the launcher's
      } else {
        window_dirty_ = true;  // exposed, resized, moved between displays
      }
      return;
    case SDL_RENDER_DEVICE_RESET:
      screen_->RecoverTextures();
      return;
    case SDL_RENDER_TARGETS_RESET:
      window_dirty_ = true;
      return;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEREMAPPED:
      if (gamepads_ && gamepads_->Take(event)) {
        if (gamepads_->any()) next_gamepad_look_ = std::min(next_gamepad_look_, Clock::now());
        ShowGamepadHint();
      }
      if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        std::vector<std::uint16_t> none;
        gamepad_keys_.Take(event, screen_kind_, none);
      }
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION: {
      std::vector<std::uint16_t> words;
      gamepad_keys_.Take(event, screen_kind_, words);
      // While the game runs the launcher is not reading the keyboard.
      if (!game_running_) typed_.insert(typed_.end(), words.begin(), words.end());
      return;
    }
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT: {
      std::vector<std::uint16_t> words;
      switch (keys_.Take(event, words)) {
        case WindowKey::Screenshot:
          SaveScreenshot();
          break;
        case WindowKey::ToggleFullscreen:
          screen_->ToggleFullscreen();
          break;
        case WindowKey::None:
          break;
      }
      // While the game runs the launcher is not reading the keyboard.
      if (!game_running_) typed_.insert(typed_.end(), words.begin(), words.end());
      return;
    }
    default:
      return;
  }
}

WindowFrontEnd::Clock::time_point WindowFrontEnd::NextChange(const pc::Machine& machine,
                                                             Clock::time_point after) const {
  return std::min(NextCursorPhase(machine, after), words_.NextChange());
}

bool WindowFrontEnd::CursorShows(const pc::Machine& machine, Clock::time_point at) const {
  const std::int64_t since =
      std::chrono::duration_cast<std::chrono::nanoseconds>(at - epoch_).count();
  return (since / kBlinkHalfNs) % 2 == 0 && CursorBlinks(machine);
}

bool WindowFrontEnd::CursorBlinks(const pc::Machine& machine) const {
  const pc::VideoState& video = machine.video();
  if (video.mode != pc::VideoMode::Text80x25 || video.cursor_row >= 25 ||
      video.cursor_column >= 80) {
    return false;
  }
  if (!CursorScanLines(video.cursor, 16)) return false;
  // A cursor in its cell's background colour changes no pixel: nothing to draw for its blink.
  const std::uint8_t attribute = machine.memory().Read8(
      pc::kTextSegment,
      static_cast<std::uint16_t>((video.cursor_row * 80 + video.cursor_column) * 2 + 1));
  const auto& palette = TextPalette();
  return palette[attribute & 0x0Fu] != palette[(attribute >> 4) & 0x07u];
}

WindowFrontEnd::Clock::time_point WindowFrontEnd::NextCursorPhase(const pc::Machine& machine,
                                                                  Clock::time_point after) const {
  // A cursor that shows nothing need not wake the front end.
  if (!CursorBlinks(machine)) return Clock::time_point::max();
  const std::int64_t since =
      std::chrono::duration_cast<std::chrono::nanoseconds>(after - epoch_).count();
  const std::int64_t next = (since / kBlinkHalfNs + 1) * kBlinkHalfNs;
  return epoch_ + std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(next));
}

void WindowFrontEnd::Refresh(const pc::Machine& machine, bool now) {
  const auto t = Clock::now();
  if (words_.Expire(t)) window_dirty_ = true;
  const bool cursor = CursorShows(machine, t);
  const ScreenStamp stamp = StampOf(machine);
  // What a controller's button types follows the screen the PC shows.
  if (kind_of_ != stamp) {
    kind_of_ = stamp;
    screen_kind_ = KindOfScreen(machine);
    ShowGamepadHint();
  }
  const bool content_changed = !drawn_ || *drawn_ != stamp || cursor != drawn_cursor_;
  if (!content_changed && !window_dirty_) return;
  // The game's window covers the launcher's; after the game, the window waits for its next screen
  // (the game's last frame stays in sight till then, not picture 97 as the game found it).
  if (!content_changed && (game_window_->shown() || reveal_pending_)) return;
  if (!now && t - last_draw_ < kFramePacing) return;
  if (content_changed) {
    // The game's window goes before the launcher's next screen is drawn where it was.
    if (reveal_pending_) game_window_->Release();
    RasterOptions options;
    options.nine_dot_cells = settings_.nine_dot_cells;
    options.cursor_visible = cursor;
    screen_->Show(Rasterise(machine, font_, options));
    drawn_ = stamp;
    drawn_cursor_ = cursor;
  } else {
    screen_->ShowAgain();
  }
  window_dirty_ = false;
  drawn_since_pump_ = true;
  last_draw_ = Clock::now();
}

// Also while the game runs: the window closed then (with the game's inside it) ends the game too.
void WindowFrontEnd::ThrowIfClosed() const {
  if (!close_requested_) return;
  throw pc::HostStop(kExitWindowClosed, window_closed_ ? _("the window was closed")
                                                       : _("stopped by a request to quit"));
}

void WindowFrontEnd::SaveScreenshot() {
  const Image& model = screen_->shown();
  if (model.width == 0) return;
  // What the user sees: the picture in the shape and at the size the window draws it, and never
  // smaller than 640 pixels across, so that it does not look squashed beside the window.
  const PixelSize shape = ShownSize({model.width, model.height}, settings_.square_pixels);
  PixelSize size = screen_->drawn_size();
  if (size.width < kSmallestScreenshotWidth) {
    size = {kSmallestScreenshotWidth, kSmallestScreenshotWidth * shape.height / shape.width};
  }
  const Image image = ScaleImage(model, size.width, size.height);
  const std::filesystem::path folder = settings_.screenshot_directory.value_or(ScreenshotFolder());
  const std::time_t now = std::time(nullptr);
  std::string said;
  try {
    const std::filesystem::path path =
        WriteNewPng([&](int attempt) { return folder / ScreenshotName(now, attempt); }, image);
    said = MessageText(_("screenshot saved as %s"), path.string().c_str());
  } catch (const std::exception& e) {
    said = MessageText(_("cannot save the screenshot: %s"), e.what());
  }
  std::cerr << FormatNotice(said);
  Tell(NoticeLine(said));
}

std::unique_ptr<pc::FrontEnd> MakeWindowFrontEnd(const WindowSettings& settings,
                                                 std::string* why_not) {
  if (!DisplayAvailable()) {
    if (why_not != nullptr) *why_not = _("no display to open a window on (DISPLAY is not set)");
    return nullptr;
  }
  // Set before SDL's video starts: a launcher idle at its menu lets the screen saver run, and a
  // window on a compositing desktop keeps its compositor.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The software renderer draws into the system's own framebuffer of the window (on X11 a
  // shared-memory image), not into one that SDL would make of a GL texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Only a desktop's own video driver will do (see DesktopVideoDrivers).
  const VideoDrivers drivers = DesktopVideoDrivers();
  if (!drivers.names.empty()) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.names.c_str(), SDL_HINT_OVERRIDE);
  }
  const NoBusLaunch no_bus_launch;
  const SdlSubsystems probe(SDL_INIT_VIDEO);
  if (!probe.ok()) {
    if (why_not != nullptr) {
      *why_not = drivers.for_displays
                     ? UnreachableDisplay()
                     : MessageText(_("cannot start SDL's video: %s"), SDL_GetError());
    }
    return nullptr;
  }
  return std::make_unique<WindowFrontEnd>(
      ConsoleFont::Load(settings.font.value_or(ConsoleFont::DefaultPath())), settings);
}

}  // namespace host::window
