// The tone in a stretch of 16-bit mono samples: where it sounds, its pitch, and whether it
// breaks off on the way; the samples from SDL's raw disk audio or from a WAV file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace testing_support {

struct Tone {
  bool found = false;
  double seconds = 0.0;
  double frequency_hz = 0.0;
  int breaks = 0;                   // stretches of more than a few quiet samples inside the tone
  std::size_t first = 0, last = 0;  // its first and last loud sample
};

// Raw little-endian 16-bit samples, as SDL's disk audio driver writes them.
inline std::vector<int> ReadRawSamples(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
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
  tone.first = first;
  tone.last = last;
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

// A WAV file's format and its 16-bit samples; an empty record (and a test failure) for a file
// that is not one.
struct Wav {
  int channels = 0, rate = 0, bits = 0;
  std::vector<int> samples;
};

inline Wav ReadWav(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  Wav wav;
  const auto u16 = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8; };
  const auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(u16(at) | u16(at + 2) << 16);
  };
  if (bytes.size() < 44 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
      std::string(bytes.begin() + 8, bytes.begin() + 16) != "WAVEfmt ") {
    ADD_FAILURE() << path << " is not a WAV file";
    return wav;
  }
  wav.channels = u16(22);
  wav.rate = static_cast<int>(u32(24));
  wav.bits = u16(34);
  const std::size_t data = u32(40);
  for (std::size_t i = 44; i + 1 < 44 + data && i + 1 < bytes.size(); i += 2) {
    wav.samples.push_back(static_cast<std::int16_t>(u16(i)));
  }
  return wav;
}

// The pitch of a tone to a fraction of a hertz: from its zero crossings, each placed between
// its two samples.
struct Pitch {
  std::size_t crossings = 0;
  double frequency_hz = 0.0;
};

inline Pitch FindPitch(const std::vector<int>& samples, const Tone& tone, int sample_rate_hz) {
  std::vector<double> crossings;
  for (std::size_t i = tone.first + 1; i <= tone.last; ++i) {
    const double a = samples[i - 1], b = samples[i];
    if ((a < 0) != (b < 0)) crossings.push_back(static_cast<double>(i - 1) + a / (a - b));
  }
  Pitch pitch;
  pitch.crossings = crossings.size();
  if (crossings.size() > 1) {
    pitch.frequency_hz = (static_cast<double>(crossings.size()) - 1) / 2 /
                         ((crossings.back() - crossings.front()) / sample_rate_hz);
  }
  return pitch;
}

}  // namespace testing_support
