// Mono 16-bit PCM WAV files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace host {

// Throws std::runtime_error naming the file and the cause.
void WriteWav(const std::filesystem::path& path, std::span<const std::int16_t> samples,
              int sample_rate_hz);

}  // namespace host
