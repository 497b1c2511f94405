#include "front_ends/web/web_front_end.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "frame/notice_line.h"
#include "frame/rasteriser.h"
#include "frame/screen_kind.h"
#include "frame/translation.h"
#include "front_ends/web/page_bridge.h"
#include "front_ends/web/page_text.h"
#include "front_ends/web/web_keys.h"
#include "pc/machine.h"

namespace host::web {
namespace {

using namespace std::chrono_literals;

// Requests that come in a burst (a picture being read and drawn) give the browser its turn at
// least this often, so that the page never stalls for longer than a frame.
constexpr auto kLongestBusy = 12ms;
constexpr std::chrono::milliseconds kLongestIdleTurn = 16ms;
// Busy waits closer together than this keep one real-time schedule.
constexpr auto kSpinJoin = 20ms;

// The element whose keys are the launcher's: the screen, once it has the focus.
constexpr const char* kKeyTarget = "#stage";

// Keys that the browser keeps for itself even while the screen has the keyboard.
bool BrowserKeepsKey(const EmscriptenKeyboardEvent& event) {
  const std::string_view key = event.key;
  return event.metaKey || key == "F5" || key == "F11" || key == "F12" ||
         (event.ctrlKey && (key == "r" || key == "R" || key == "w" || key == "W"));
}

EM_BOOL OnKeyDown(int /*event_type*/, const EmscriptenKeyboardEvent* event, void* user_data) {
  auto* front_end = static_cast<WebFrontEnd*>(user_data);
  const BrowserKey key{event->key, event->code, event->shiftKey != 0, event->ctrlKey != 0,
                       event->altKey != 0};
  // Tab is the browser's alone: it moves the focus on to the page's controls, so that the page
  // works with the keyboard alone.
  if (std::string_view(event->key) == "Tab") return EM_FALSE;
  const auto word = BiosWordForBrowserKey(key);
  if (word) front_end->Typed(*word);
  return word && !BrowserKeepsKey(*event) ? EM_TRUE : EM_FALSE;
}

}  // namespace

WebFrontEnd::WebFrontEnd(ConsoleFont font, std::string game_directory)
    : font_(std::move(font)), game_directory_(std::move(game_directory)) {
  emscripten_set_keydown_callback(kKeyTarget, this, EM_FALSE, OnKeyDown);
}

WebFrontEnd::~WebFrontEnd() {
  emscripten_set_keydown_callback(kKeyTarget, nullptr, EM_FALSE, nullptr);
}

void WebFrontEnd::Typed(std::uint16_t bios_word) {
  // While the game runs the keyboard belongs to the emulator; the page sends keys there.
  if (!game_running_) typed_.push_back(bios_word);
}

void WebFrontEnd::TakeInput(const pc::Machine& machine, pc::Moment /*moment*/,
                            std::chrono::microseconds max_wait, std::vector<std::uint16_t>& keys) {
  machine_ = &machine;
  if (max_wait.count() > 0) {
    // The launcher polls an empty keyboard buffer: the screen is shown, and the browser has its
    // turn for the length of the wait (key events arrive during it).
    // A long wait (the model's "until input") is taken in short turns, so that a key, or the
    // page starting another run, ends it at once.
    Present(machine);
    if (!game_running_) Announce(machine);
    const auto until = Clock::now() + max_wait;
    for (auto t = Clock::now(); typed_.empty() && !PageStopRequested() && t < until;
         t = Clock::now()) {
      Yield(std::min(kLongestIdleTurn, std::chrono::ceil<std::chrono::milliseconds>(until - t)));
    }
  } else if (Clock::now() - last_yield_ >= kLongestBusy) {
    Present(machine);
    Yield(0ms);
  }
  if (PageStopRequested()) throw pc::HostStop(kExitPageStop, _("the page started another run"));
  if (!game_running_) keys.insert(keys.end(), typed_.begin(), typed_.end());
  typed_.clear();
}

void WebFrontEnd::Spin(const pc::Machine& machine, std::chrono::microseconds modelled) {
  PlayUntil(machine.modelled_time());
  Present(machine);
  const auto now = Clock::now();
  const auto start = (spin_until_ && now - *spin_until_ < kSpinJoin) ? *spin_until_ : now;
  const auto until = start + modelled;
  spin_until_ = until;
  for (auto t = now; t < until; t = Clock::now()) {
    Yield(std::chrono::ceil<std::chrono::milliseconds>(until - t));
  }
}

void WebFrontEnd::SpeakerChanged(const pc::Machine& /*machine*/, const pc::SpeakerEvent& event) {
  synth_.Add(event);
  // Once the speaker is silent, the last edges of the tone are played out as well.
  if (!event.sounding) PlayUntil(event.at + synth_.latency());
}

void WebFrontEnd::ChildStarting(const pc::Machine& machine) {
  Present(machine);
  game_running_ = true;
  game_seen_ = true;
  typed_.clear();
  Announce("game", {});
}

void WebFrontEnd::ChildEnded(const pc::Machine& /*machine*/) {
  game_running_ = false;
  typed_.clear();
  drawn_ = false;  // the emulator has drawn on the canvas in the meantime
}

void WebFrontEnd::Ended(const pc::Machine& machine, std::uint8_t return_code) {
  Present(machine);
  Announce(machine);
  PageEnded(return_code);
}

void WebFrontEnd::Notice(pc::NoticeKind kind, std::string_view english) {
  const std::string text = TranslateNotice(english);  // the core's words, in the user's
  std::fputs(FormatNotice(text).c_str(), stderr);
  PageNotice(NoticeLine(TranslateNotice(NoticeForThePage(english, game_directory_))));
  // A game that does not start ends the episode at once: the picture that it would have started
  // from is shown for a frame at least, as the PC shows it until the text mode comes back.
  if (kind == pc::NoticeKind::GameCannotStart && machine_ != nullptr) {
    Present(*machine_);
    Yield(kLongestIdleTurn);
  }
}

void WebFrontEnd::Announce(const pc::Machine& machine) {
  switch (KindOfScreen(machine)) {
    case ScreenKind::Title:
      // Only before the game: a title screen after it would be another of the episode's.
      Announce(game_seen_ ? "exit" : "title", ScreenText(machine));
      break;
    case ScreenKind::Picture:
      Announce("picture", {});
      break;
    case ScreenKind::Continuation:
      Announce("continuation", ScreenText(machine));
      break;
    case ScreenKind::OtherText:
      Announce("exit", ScreenText(machine));
      break;
  }
}

void WebFrontEnd::Announce(std::string_view kind, std::string text) {
  if (kind == announced_kind_ && text == announced_text_) return;
  announced_kind_ = kind;
  announced_text_ = std::move(text);
  PageScreen(announced_kind_, announced_text_);
}

void WebFrontEnd::Present(const pc::Machine& machine) {
  const pc::VideoState& video = machine.video();
  const std::uint64_t generation = machine.memory().video_generation();
  if (drawn_ && generation == drawn_generation_ && video.mode == drawn_mode_ &&
      video.cga_color_select == drawn_color_select_ && video.dac == drawn_dac_) {
    return;
  }
  const Image image = Rasterise(machine, font_);
  PageShowFrame(image.rgb, image.width, image.height);
  drawn_ = true;
  drawn_generation_ = generation;
  drawn_mode_ = video.mode;
  drawn_color_select_ = video.cga_color_select;
  drawn_dac_ = video.dac;
}

void WebFrontEnd::Yield(std::chrono::milliseconds sleep) {
  emscripten_sleep(static_cast<unsigned>(std::max<std::int64_t>(0, sleep.count())));
  last_yield_ = Clock::now();
}

void WebFrontEnd::PlayUntil(std::chrono::microseconds until) {
  samples_.clear();
  synth_.Render(until, samples_);
  // Silence between sounds is not sent: the page starts each sound when it arrives.
  if (std::any_of(samples_.begin(), samples_.end(), [](std::int16_t s) { return s != 0; })) {
    PagePlaySamples(samples_, synth_.sample_rate_hz());
  }
}

}  // namespace host::web
