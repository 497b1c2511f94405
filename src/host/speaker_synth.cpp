/*
 * Makes a square wave from queued speaker changes, carrying tone, phase and sample count from one
 * rendering to the next.
 */
#include "host/speaker_synth.h"

#include <cmath>

namespace host {

SpeakerSynth::SpeakerSynth(int sample_rate_hz, double volume)
    : sample_rate_hz_(sample_rate_hz), volume_(volume) {}

void SpeakerSynth::Add(const pc::SpeakerEvent& event) { events_.push_back(event); }

void SpeakerSynth::Render(std::chrono::microseconds until, std::vector<std::int16_t>& out) {
  // Counted from time zero, so rounding does not add up over many calls.
  const auto end_sample = static_cast<std::uint64_t>(
      static_cast<double>(until.count()) * sample_rate_hz_ / 1e6);
  const double amplitude = 32767.0 * volume_;
  for (; samples_rendered_ < end_sample; ++samples_rendered_) {
    const double t_us = static_cast<double>(samples_rendered_) * 1e6 / sample_rate_hz_;
    // When several changes are due by this sample, the last one wins.
    while (!events_.empty() && static_cast<double>(events_.front().at.count()) <= t_us) {
      current_ = events_.front();
      events_.pop_front();
    }
    if (!current_.sounding) {
      out.push_back(0);
      continue;
    }
    // 1000 Hz at 48000 samples a second adds 1/48 of a cycle each time: about 24 samples high,
    // then 24 low.
    phase_ += current_.frequency_hz() / sample_rate_hz_;
    phase_ -= std::floor(phase_);
    out.push_back(static_cast<std::int16_t>(phase_ < 0.5 ? amplitude : -amplitude));
  }
}

}  // namespace host
