/*
 * Builds a complete WAV image in memory, a 44-byte header and then the samples, and hands it to
 * WriteWholeFile in one go. The Put helpers append to the same vector, so the order of the calls
 * is the file's layout.
 */
#include "frame/wav_writer.h"

#include <vector>

#include "os/whole_file.h"

namespace host {
namespace {

// Low byte first by shifts, as RIFF wants, so the host's own byte order doesn't matter: 0x1234
// becomes 34 12.
void Put16(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  Put16(bytes, static_cast<std::uint16_t>(value));
  Put16(bytes, static_cast<std::uint16_t>(value >> 16));
}

void PutTag(std::vector<std::uint8_t>& bytes, const char (&tag)[5]) {
  bytes.insert(bytes.end(), tag, tag + 4);
}

}  // namespace

void WriteWav(const std::filesystem::path& path, std::span<const std::int16_t> samples,
              int sample_rate_hz) {
  constexpr std::uint16_t kChannels = 1;
  constexpr std::uint16_t kBitsPerSample = 16;
  constexpr std::uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;
  const auto rate = static_cast<std::uint32_t>(sample_rate_hz);
  const auto data_bytes = static_cast<std::uint32_t>(samples.size() * kBlockAlign);

  std::vector<std::uint8_t> bytes;
  bytes.reserve(44 + data_bytes);
  PutTag(bytes, "RIFF");
  // RIFF's size leaves out the first 8 bytes, the tag and this field: 44 - 8 = 36.
  Put32(bytes, 36 + data_bytes);
  PutTag(bytes, "WAVE");
  PutTag(bytes, "fmt ");
  Put32(bytes, 16);
  Put16(bytes, 1);  // PCM
  Put16(bytes, kChannels);
  Put32(bytes, rate);
  Put32(bytes, rate * kBlockAlign);
  Put16(bytes, kBlockAlign);
  Put16(bytes, kBitsPerSample);
  PutTag(bytes, "data");
  Put32(bytes, data_bytes);
  for (const std::int16_t sample : samples) Put16(bytes, static_cast<std::uint16_t>(sample));

  WriteWholeFile(path, bytes);
}

}  // namespace host
