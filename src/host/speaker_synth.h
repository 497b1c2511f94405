// The PC speaker as sound: the model's stream of speaker changes, in modelled time, turned into
// mono 16-bit samples. The window's audio and the recorded WAV both come from here.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/front_end.h"

namespace host {

class SpeakerSynth {
 public:
  static constexpr int kDefaultSampleRateHz = 48000;

  explicit SpeakerSynth(int sample_rate_hz = kDefaultSampleRateHz, double volume = 0.25);

  // Changes arrive in modelled-time order.
  void Add(const pc::SpeakerEvent& event);
  // Appends the samples from the end of the last rendering up to modelled time `until`.
  void Render(std::chrono::microseconds until, std::vector<std::int16_t>& out);

  int sample_rate_hz() const { return sample_rate_hz_; }
  std::uint64_t samples_rendered() const { return samples_rendered_; }

 private:
  int sample_rate_hz_;
  double volume_;
  std::deque<pc::SpeakerEvent> events_;
  pc::SpeakerEvent current_;
  std::uint64_t samples_rendered_ = 0;
  double phase_ = 0.0;  // in cycles of the square wave
};

}  // namespace host
