#include "front_ends/window/sdl_speaker.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <string>

#include "frame/message_text.h"
#include "frame/notice_line.h"
#include "frame/translation.h"

namespace host::window {
namespace {

// How far the queued sound runs ahead of the real time in which the model reaches it.
constexpr int kLeadMs = 30;

// The sound libraries that SDL tries in turn write their own complaints to standard error when
// there is no sound card; while the device is looked for they go nowhere, and the launcher
// says in one line what came of it.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(dup(STDERR_FILENO)) {
    const int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

}  // namespace

SdlSpeaker::SdlSpeaker() {
  std::string problem;
  {
    const QuietStandardError quiet;
    audio_.emplace(SDL_INIT_AUDIO);
    if (audio_->ok()) {
      SDL_AudioSpec wanted{};
      wanted.freq = synth_.sample_rate_hz();
      wanted.format = AUDIO_S16SYS;
      wanted.channels = 1;
      wanted.samples = 512;  // about 11 ms at 48 kHz: the tone starts without a noticeable delay
      SDL_AudioSpec obtained{};
      // SDL converts to whatever the device takes.
      device_.reset(SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0));
      device_buffer_samples_ = obtained.samples;
    }
    if (!device_) problem = SDL_GetError();
  }
  if (!device_) {
    std::cerr << FormatNotice(MessageText(_("no sound: %s"), problem.c_str()));
    audio_.reset();  // a sound driver left running would look for devices in the background
    return;
  }
  SDL_PauseAudioDevice(device_.get(), 0);
}

SdlSpeaker::~SdlSpeaker() {
  Drain(std::chrono::seconds(1));
}

void SdlSpeaker::Add(const pc::SpeakerEvent& event) {
  synth_.Add(event);
  // The last edge's band-limited step runs on a little past the tone's end: queued now, the
  // tone ends cleanly even if the launcher does not busy-wait again for a while.
  if (!event.sounding) Play(event.at + synth_.latency());
}

void SdlSpeaker::Play(std::chrono::microseconds until) {
  samples_.clear();
  synth_.Render(until, samples_);
  if (!device_ || samples_.empty()) return;
  const bool idle = SDL_GetQueuedAudioSize(device_.get()) == 0;
  const bool silent =
      std::all_of(samples_.begin(), samples_.end(), [](std::int16_t s) { return s == 0; });
  if (idle && silent) return;  // nothing to hear, and nothing queued to keep in step with
  if (idle) {
    // The queue is topped up as the model reaches each stretch of time, just as real time
    // takes it away; a little silence first keeps it from running dry in between.
    const std::vector<std::int16_t> lead(
        static_cast<std::size_t>(synth_.sample_rate_hz() * kLeadMs / 1000), 0);
    SDL_QueueAudio(device_.get(), lead.data(),
                   static_cast<Uint32>(lead.size() * sizeof(std::int16_t)));
  }
  SDL_QueueAudio(device_.get(), samples_.data(),
                 static_cast<Uint32>(samples_.size() * sizeof(std::int16_t)));
  queued_since_drain_ = true;
}

void SdlSpeaker::Drain(std::chrono::milliseconds longest) {
  if (!device_ || !queued_since_drain_) return;
  queued_since_drain_ = false;
  const Uint64 start = SDL_GetTicks64();
  const auto limit = static_cast<Uint64>(longest.count());
  while (SDL_GetQueuedAudioSize(device_.get()) > 0 && SDL_GetTicks64() - start < limit) {
    SDL_Delay(5);
  }
  // The device's own buffer still holds the last samples taken from the queue.
  if (SDL_GetTicks64() - start < limit) {
    SDL_Delay(static_cast<Uint32>(device_buffer_samples_ * 1000 / synth_.sample_rate_hz() + 5));
  }
}

}  // namespace host::window
