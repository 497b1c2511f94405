// The tone in a stretch of 16-bit mono samples: where it sounds, its pitch, and whether it
// breaks off on the way.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "support/run_program.h"

namespace sdl_testing {

struct Tone {
  bool found = false;
  double seconds = 0.0;
  double frequency_hz = 0.0;
  int breaks = 0;  // stretches of more than a few quiet samples inside the tone
};

// Raw little-endian 16-bit samples, as SDL's disk audio driver writes them.
inline std::vector<int> ReadRawSamples(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = testing_support::ReadFileBytes(path);
  std::vector<int> samples;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    samples.push_back(static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8));
  }
  return samples;
}

inline Tone FindTone(const std::vector<int>& samples, int sample_rate_hz) {
  Tone tone;
  int loudest = 0;
  for (const int s : samples) loudest = std::max(loudest, std::abs(s));
  if (loudest < 1000) return tone;
  // The tone runs from its first to its last sample at half its loudness or more (the
  // band-limited edges ring at less).
  std::size_t first = 0;
  while (std::abs(samples[first]) < loudest / 2) ++first;
  std::size_t last = samples.size() - 1;
  while (std::abs(samples[last]) < loudest / 2) --last;
  tone.found = true;
  tone.seconds = static_cast<double>(last - first) / sample_rate_hz;
  // Half-periods: changes of sign between loud samples.
  int changes = 0;
  int sign = samples[first] > 0 ? 1 : -1;
  int quiet = 0;
  for (std::size_t i = first; i <= last; ++i) {
    if (samples[i] * sign < -loudest / 2) {
      sign = -sign;
      ++changes;
    }
    quiet = std::abs(samples[i]) < loudest / 4 ? quiet + 1 : 0;
    if (quiet == 4) ++tone.breaks;
  }
  tone.frequency_hz = changes / 2.0 / tone.seconds;
  return tone;
}

}  // namespace sdl_testing
