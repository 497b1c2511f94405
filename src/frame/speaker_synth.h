// The PC speaker as sound: the model's stream of speaker changes, in modelled time, turned into
// mono 16-bit samples. The window's audio and the recorded WAV both come from here.
//
// The speaker's square wave has edges far sharper than any sample rate can hold; sampled as it
// is, its harmonics above half the sample rate fold back as tones that the PC never made. So
// every edge is drawn as a band-limited step (a windowed sinc, integrated), which keeps the
// harmonics below the cut-off and drops the rest. A step reaches back half a kernel before its
// edge, so the output runs latency() behind modelled time.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

#include "pc/front_end.h"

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
  // How far the samples lag behind modelled time: render up to the end plus this to hear it all.
  std::chrono::microseconds latency() const;

 private:
  struct Edge {
    double at = 0.0;     // in samples
    double delta = 0.0;  // change of level, in units of the full amplitude
  };

  void MakeEdgesUntil(double until_samples);
  void StartOrStop(const pc::SpeakerEvent& event, double at_samples);

  int sample_rate_hz_;
  double volume_;
  std::deque<pc::SpeakerEvent> events_;
  std::uint64_t samples_rendered_ = 0;

  // The square wave now: its level (+1, -1, or 0 when silent), half a period in samples, and
  // where its next edge falls.
  double level_ = 0.0;
  double half_period_ = 0.0;
  double next_edge_ = 0.0;
  std::deque<Edge> edges_;  // edges whose step is still under way
  double settled_ = 0.0;    // the level that all earlier edges add up to
};

}  // namespace host
