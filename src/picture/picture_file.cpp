#include "picture/picture_file.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <system_error>

#include "picture/picture_limits.h"

namespace picture {
namespace {

using launcher::GraphicsMode;

constexpr std::size_t kNameTens = 2;
constexpr std::size_t kNameUnits = 3;
constexpr std::size_t kNameExtension = 5;
constexpr std::uint8_t kReadOnly = 0;
constexpr std::uint16_t kDacRegisters = 256;

// A colour entry's intensity (its high four bits) as a 6-bit DAC level: a percentage, squared.
constexpr std::uint8_t IntensityLevel(std::uint8_t entry_byte) {
  const auto intensity = static_cast<std::uint16_t>(entry_byte >> 4);
  const auto percent = static_cast<std::uint16_t>(100 * intensity / 15);
  return static_cast<std::uint8_t>(percent * percent / 256);
}

// For each plane byte, its eight bits as eight bytes of 0 or 1, leftmost pixel first. A plane's
// contribution to eight pixels is this shifted by the plane's number; no byte carries into the
// next, so the planes combine with one OR each, eight pixels at a time.
constexpr std::array<std::uint64_t, 256> kPlaneBitsToBytes = [] {
  std::array<std::uint64_t, 256> table{};
  for (std::size_t value = 0; value < 256; ++value) {
    std::array<std::uint8_t, 8> pixels{};
    for (std::size_t x = 0; x < 8; ++x) pixels[x] = static_cast<std::uint8_t>((value >> (7 - x)) & 1);
    table[value] = std::bit_cast<std::uint64_t>(pixels);
  }
  return table;
}();

std::string NameOf(const launcher::LauncherState& state) {
  return std::string(state.picture_file_name.data());
}

// The game directory as the user knows it, for messages.
std::string DirectoryForMessages(const std::filesystem::path& directory) {
  std::error_code error;
  std::filesystem::path shown = std::filesystem::absolute(directory, error);
  if (error) shown = directory;
  shown = shown.lexically_normal();
  if (!shown.has_filename() && shown.has_parent_path() && shown != shown.root_path()) {
    shown = shown.parent_path();
  }
  return shown.string();
}

void TellFileFailure(launcher::Launcher& launcher, std::uint16_t dos_error, const char* action) {
  std::string text = NameOf(launcher.state) + ": ";
  if (dos_error == pc::kDosFileNotFound) {
    text += "not found in " + DirectoryForMessages(launcher.pc.options().game_directory);
  } else {
    text += std::string("cannot be ") + action + " (" + std::string(pc::DosErrorText(dos_error)) +
            ")";
  }
  launcher.pc.Notice(text);
}

}  // namespace

void LoadPicture(launcher::Launcher& launcher, std::uint8_t number) {
  launcher::LauncherState& state = launcher.state;
  ClearPictureBuffers(launcher);
  BuildPictureName(launcher, number);
  ReadPictureFile(launcher);
  const std::uint16_t length = UnpackRuns(launcher);

  const bool mcga = state.graphics_mode == GraphicsMode::Mcga;
  const auto decoded = std::span<const std::uint8_t>(launcher.buffers.unpack_buffer).first(length);
  const bool file_failed = state.picture_file_handle == kNoFileHandle;
  const auto problems =
      PictureLimitProblems(decoded, mcga ? PixelLayout::Planar : PixelLayout::Packed);
  if (file_failed || !problems.empty()) {
    if (!file_failed) {
      std::string text = NameOf(state) + ": ";
      for (std::size_t i = 0; i < problems.size(); ++i) text += (i > 0 ? ", " : "") + problems[i];
      launcher.pc.Notice(text + "; picture not shown");
    }
    state.picture_height_cells = 0;
    state.picture_width_cells = 0;
    return;
  }

  TakePictureHeader(launcher, length);
  if (mcga) {
    PlanesToPixels(launcher, launcher.buffers.unpack_buffer);
    launcher.pc.SetDacBlock(0, kDacRegisters, state.dac_table);
  } else {
    CopyCgaPixels(launcher);
  }
}

void ClearPictureBuffers(launcher::Launcher& launcher) {
  launcher.buffers.unpack_buffer.fill(0);
  std::fill_n(launcher.buffers.staging_buffer.begin(), kPictureReadCount, std::uint8_t{0});
}

void BuildPictureName(launcher::Launcher& launcher, std::uint8_t number) {
  std::uint8_t tens = 0;
  while (number >= 10) {
    number = static_cast<std::uint8_t>(number - 10);
    tens = static_cast<std::uint8_t>(tens + 1);
  }
  auto& name = launcher.state.picture_file_name;
  name[kNameTens] = static_cast<char>('0' + tens);
  name[kNameUnits] = static_cast<char>('0' + number);
  name[kNameExtension] = launcher.state.graphics_mode == GraphicsMode::Mcga ? 'v' : 'c';
}

void ReadPictureFile(launcher::Launcher& launcher) {
  launcher::LauncherState& state = launcher.state;
  pc::Machine& pc = launcher.pc;
  const pc::DosResult opened = pc.OpenFile(state.picture_file_name, kReadOnly);
  if (opened.carry) {
    // DOS hands back its error code where the handle would be; 2 is standard error's handle.
    state.picture_file_handle = kNoFileHandle;
    TellFileFailure(launcher, opened.ax, "opened");
    return;
  }
  state.picture_file_handle = opened.ax;
  const auto staging = std::span<std::uint8_t>(launcher.buffers.staging_buffer).first(kPictureReadCount);
  const pc::DosResult read = pc.ReadFile(state.picture_file_handle, kPictureReadCount, staging);
  pc.CloseFile(state.picture_file_handle);
  if (read.carry) {
    std::fill(staging.begin(), staging.end(), std::uint8_t{0});
    state.picture_file_handle = kNoFileHandle;
    TellFileFailure(launcher, read.ax, "read");
  }
}

std::uint16_t UnpackRuns(launcher::Launcher& launcher) {
  const auto source = std::span<const std::uint8_t>(launcher.buffers.staging_buffer).first(kPictureReadCount);
  auto& destination = launcher.buffers.unpack_buffer;
  std::size_t s = 0;
  std::size_t d = 0;
  while (s + 2 <= source.size()) {
    const std::uint8_t a = source[s];
    const std::uint8_t b = source[s + 1];
    s += 2;
    if (a == 0 && b == 0) break;
    if (a != 0) {
      const std::size_t count = std::min<std::size_t>(a, destination.size() - d);
      std::memset(destination.data() + d, b, count);
      d += count;
      if (count < a) break;
    } else {
      const std::size_t count = std::min({std::size_t{b}, source.size() - s, destination.size() - d});
      std::memcpy(destination.data() + d, source.data() + s, count);
      s += count;
      d += count;
      if (count < b) break;
    }
  }
  return static_cast<std::uint16_t>(d);
}

void TakePictureHeader(launcher::Launcher& launcher, std::uint16_t length) {
  launcher::LauncherState& state = launcher.state;
  auto& unpack = launcher.buffers.unpack_buffer;
  state.picture_height_cells = unpack[0];
  state.picture_width_cells = unpack[1];
  const std::uint8_t colour_count = unpack[2];
  const std::size_t header = PictureHeaderBytes(colour_count);
  for (std::size_t i = 0; i < header - 3; ++i) state.dac_table[i] = IntensityLevel(unpack[3 + i]);

  const std::size_t end = std::min<std::size_t>(length, unpack.size());
  if (end > header) std::memmove(unpack.data(), unpack.data() + header, end - header);
}

void PlanesToPixels(launcher::Launcher& launcher, std::span<const std::uint8_t> source) {
  const std::size_t width = launcher.state.picture_width_cells;
  const std::size_t lines = std::size_t{8} * launcher.state.picture_height_cells;
  const std::size_t record_bytes = 5 * width;
  const std::size_t line_bytes = 8 * width;
  auto& staging = launcher.buffers.staging_buffer;
  if (width == 0) return;
  const std::size_t whole_lines =
      std::min({lines, source.size() / record_bytes, staging.size() / line_bytes});
  for (std::size_t y = 0; y < whole_lines; ++y) {
    const std::uint8_t* record = source.data() + record_bytes * y;
    std::uint8_t* pixels = staging.data() + line_bytes * y;
    for (std::size_t j = 0; j < width; ++j) {
      std::uint64_t eight = 0;
      for (unsigned plane = 0; plane < 5; ++plane) {
        eight |= kPlaneBitsToBytes[record[plane * width + j]] << plane;
      }
      std::memcpy(pixels + 8 * j, &eight, sizeof eight);
    }
  }
}

void CopyCgaPixels(launcher::Launcher& launcher) {
  std::copy_n(launcher.buffers.unpack_buffer.begin(), kCgaPixelBytes,
              launcher.buffers.staging_buffer.begin());
}

}  // namespace picture
