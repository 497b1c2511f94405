// The speaker's sound: a square wave of the timer's frequency, without the folded-back tones that
// sampling its sharp edges would add.
#include "frame/speaker_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr double kBeepHz = 1193182.0 / 500;

// The level of `frequency_hz` in samples [begin, end), under a Hann window.
double Level(const std::vector<std::int16_t>& samples, std::size_t begin, std::size_t end,
             double frequency_hz) {
  std::complex<double> sum = 0;
  const double n = static_cast<double>(end - begin);
  for (std::size_t i = begin; i < end; ++i) {
    const double k = static_cast<double>(i - begin);
    const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * k / n);
    sum += samples[i] * window * std::polar(1.0, -2 * std::numbers::pi * frequency_hz * k / kRate);
  }
  return std::abs(sum);
}

std::vector<std::int16_t> Beep(std::chrono::microseconds start, std::chrono::microseconds length,
                               std::chrono::microseconds until) {
  host::SpeakerSynth synth;
  synth.Add({start, true, 500});
  synth.Add({start + length, false, 500});
  std::vector<std::int16_t> samples;
  synth.Render(until + synth.latency(), samples);
  return samples;
}

// Harmonic 21 of the beep (50,114 Hz) lies above half the sample rate; sampled as it is, it
// would fold back to 2,114 Hz at 1/21 of the fundamental (-26 dB). Band-limited, it is gone.
TEST(SpeakerSynthTest, TheBeepHasItsHarmonicsAndNoFoldedTones) {
  const auto samples = Beep(std::chrono::milliseconds(10), std::chrono::milliseconds(500),
                            std::chrono::milliseconds(520));
  const std::size_t begin = 48 * 20, end = 48 * 500;  // well inside the tone
  const double fundamental = Level(samples, begin, end, kBeepHz);
  const auto db = [&](double hz) {
    return 20 * std::log10(Level(samples, begin, end, hz) / fundamental);
  };
  EXPECT_NEAR(db(3 * kBeepHz), 20 * std::log10(1.0 / 3), 0.5);  // a square wave's third harmonic
  EXPECT_LT(db(std::abs(kRate - 21 * kBeepHz)), -60.0);
  EXPECT_LT(db(std::abs(2 * kRate - 41 * kBeepHz)), -60.0);
  EXPECT_LT(db(2 * kBeepHz), -60.0);  // a square wave has no even harmonics
}

// Silence before the tone and after it; the tone between, as long as its events say.
TEST(SpeakerSynthTest, TheToneLastsFromItsStartToItsStop) {
  const auto samples = Beep(std::chrono::milliseconds(10), std::chrono::milliseconds(100),
                            std::chrono::milliseconds(200));
  host::SpeakerSynth synth;
  const auto lag = static_cast<std::size_t>(
      std::lround(static_cast<double>(synth.latency().count()) * kRate / 1e6));
  ASSERT_GE(samples.size(), 48u * 200);
  std::size_t first = samples.size(), last = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) > 4000) {
      first = std::min(first, i);
      last = i;
    }
  }
  EXPECT_NEAR(static_cast<double>(first), 48.0 * 10 + static_cast<double>(lag), 2.0);
  EXPECT_NEAR(static_cast<double>(last - first), 48.0 * 100, kRate / kBeepHz / 2 + 2);
  for (std::size_t i = last + 64; i < samples.size(); ++i) ASSERT_EQ(samples[i], 0) << i;
}

}  // namespace
