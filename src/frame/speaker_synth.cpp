#include "frame/speaker_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace host {
namespace {

// The step's kernel reaches this many samples before and after its edge.
constexpr int kHalfWidth = 16;
// Cut-off as a fraction of the sample rate: 19.2 kHz at 48 kHz, so the window's transition band
// ends before half the sample rate.
constexpr double kCutoff = 0.40;
// Table resolution: steps per sample.
constexpr int kPhases = 256;
constexpr int kTableSize = 2 * kHalfWidth * kPhases + 1;

// The band-limited unit step, from 0 at -kHalfWidth samples to 1 at +kHalfWidth: the running
// integral of a sinc at the cut-off under a Blackman-Harris window.
const std::array<double, kTableSize>& StepTable() {
  static const std::array<double, kTableSize> table = [] {
    std::array<double, kTableSize> step{};
    constexpr double kPi = std::numbers::pi;
    const auto impulse = [](double x) {  // x in samples from the edge
      const double sinc = x == 0.0 ? 2.0 * kCutoff : std::sin(2.0 * kPi * kCutoff * x) / (kPi * x);
      const double t = (x + kHalfWidth) / (2.0 * kHalfWidth);  // 0 to 1 across the window
      const double window = 0.35875 - 0.48829 * std::cos(2.0 * kPi * t) +
                            0.14128 * std::cos(4.0 * kPi * t) - 0.01168 * std::cos(6.0 * kPi * t);
      return sinc * window;
    };
    constexpr double kDx = 1.0 / kPhases;
    double sum = 0.0;
    step[0] = 0.0;
    for (int i = 1; i < kTableSize; ++i) {
      const double x0 = -kHalfWidth + (i - 1) * kDx;
      sum += 0.5 * (impulse(x0) + impulse(x0 + kDx)) * kDx;
      step[static_cast<std::size_t>(i)] = sum;
    }
    for (double& value : step) value /= sum;  // exactly 1 once the step is over
    return step;
  }();
  return table;
}

// The step's value `x` samples after its edge.
double Step(double x) {
  if (x <= -kHalfWidth) return 0.0;
  if (x >= kHalfWidth) return 1.0;
  const auto& table = StepTable();
  const double position = (x + kHalfWidth) * kPhases;
  const auto index = static_cast<std::size_t>(position);
  const double fraction = position - static_cast<double>(index);
  if (index + 1 >= table.size()) return table.back();
  return table[index] + (table[index + 1] - table[index]) * fraction;
}

}  // namespace

SpeakerSynth::SpeakerSynth(int sample_rate_hz, double volume)
    : sample_rate_hz_(sample_rate_hz), volume_(volume) {}

void SpeakerSynth::Add(const pc::SpeakerEvent& event) {
  events_.push_back(event);
}

std::chrono::microseconds SpeakerSynth::latency() const {
  return std::chrono::microseconds(
      static_cast<std::int64_t>(std::ceil(kHalfWidth * 1e6 / sample_rate_hz_)));
}

void SpeakerSynth::StartOrStop(const pc::SpeakerEvent& event, double at) {
  // A tone above the cut-off would be filtered away entirely: it stays silent.
  const double frequency_hz = event.frequency_hz();
  const bool audible = event.sounding && frequency_hz < kCutoff * sample_rate_hz_;
  if (!audible) {
    if (level_ != 0.0) edges_.push_back({at, -level_});
    level_ = 0.0;
    return;
  }
  half_period_ = sample_rate_hz_ / (2.0 * frequency_hz);
  if (level_ == 0.0) {
    // Mode 3 starts with the output high for the first half of the period.
    edges_.push_back({at, 1.0});
    level_ = 1.0;
    next_edge_ = at + half_period_;
  }
  // A new divisor while sounding takes over from the next edge on.
}

void SpeakerSynth::MakeEdgesUntil(double until) {
  constexpr double kNever = std::numeric_limits<double>::infinity();
  for (;;) {
    const double event_at =
        events_.empty() ? kNever
                        : static_cast<double>(events_.front().at.count()) * sample_rate_hz_ / 1e6;
    const double edge_at = level_ != 0.0 ? next_edge_ : kNever;
    if (std::min(event_at, edge_at) > until) break;
    if (event_at <= edge_at) {
      StartOrStop(events_.front(), event_at);
      events_.pop_front();
    } else {
      edges_.push_back({edge_at, -2.0 * level_});
      level_ = -level_;
      next_edge_ = edge_at + half_period_;
    }
  }
}

void SpeakerSynth::Render(std::chrono::microseconds until, std::vector<std::int16_t>& out) {
  const auto end_sample =
      static_cast<std::uint64_t>(static_cast<double>(until.count()) * sample_rate_hz_ / 1e6);
  const double amplitude = 32767.0 * volume_;
  for (; samples_rendered_ < end_sample; ++samples_rendered_) {
    const auto n = static_cast<double>(samples_rendered_);
    // Sample n shows the wave kHalfWidth samples earlier, so every edge whose step has begun
    // by then is already known.
    const double t = n - kHalfWidth;
    MakeEdgesUntil(n);
    while (!edges_.empty() && edges_.front().at <= t - kHalfWidth) {
      settled_ += edges_.front().delta;
      edges_.pop_front();
    }
    double value = settled_;
    for (const Edge& edge : edges_) value += edge.delta * Step(t - edge.at);
    const double scaled = std::clamp(value * amplitude, -32768.0, 32767.0);
    out.push_back(static_cast<std::int16_t>(std::lround(scaled)));
  }
}

}  // namespace host
