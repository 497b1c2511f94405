#include "picture/picture_file.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <system_error>

#include "picture/picture_limits.h"

namespace picture {
namespace {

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
    for (std::size_t x = 0; x < 8; ++x)
      pixels[x] = static_cast<std::uint8_t>((value >> (7 - x)) & 1);
    table[value] = std::bit_cast<std::uint64_t>(pixels);
  }
  return table;
}();

// Most tokens of a picture are short. They are put with two fixed-size moves that overlap in
// the middle, in place of a call that has to sort out their length first; nothing outside the
// token's bytes is touched.
constexpr std::size_t kShortToken = 32;

template <std::size_t N>
void Move(std::uint8_t* to, const std::uint8_t* from) {
  std::memcpy(to, from, N);
}

void PutShort(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
  if (count >= 16) {
    Move<16>(to, from);
    Move<16>(to + count - 16, from + count - 16);
  } else if (count >= 8) {
    Move<8>(to, from);
    Move<8>(to + count - 8, from + count - 8);
  } else if (count >= 4) {
    Move<4>(to, from);
    Move<4>(to + count - 4, from + count - 4);
  } else {
    to[0] = from[0];
    to[count / 2] = from[count / 2];
    to[count - 1] = from[count - 1];
  }
}

// Sixteen byte columns of the five planes at once. In each byte lane the five plane bytes are the
// rows of an 8 x 8 bit matrix (rows 5 to 7 zero); transposed, row c holds the value of the pixel
// whose bit c it was, that is pixel 7 - c of the column. The rows are then interleaved so that
// each column's eight pixels lie one after the other.
constexpr std::size_t kPlaneBlockColumns = 16;
using Lanes8 = std::uint8_t __attribute__((vector_size(16)));
using Lanes64 = std::uint64_t __attribute__((vector_size(16)));

#if defined(__clang__)
#define PICTURE_SHUFFLE(a, b, ...) __builtin_shufflevector(a, b, __VA_ARGS__)
#else
#define PICTURE_SHUFFLE(a, b, ...) __builtin_shuffle(a, b, Lanes8{__VA_ARGS__})
#endif

Lanes8 Interleave8Low(Lanes8 a, Lanes8 b) {
  return PICTURE_SHUFFLE(a, b, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
}
Lanes8 Interleave8High(Lanes8 a, Lanes8 b) {
  return PICTURE_SHUFFLE(a, b, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
}
Lanes8 Interleave16Low(Lanes8 a, Lanes8 b) {
  return PICTURE_SHUFFLE(a, b, 0, 1, 16, 17, 2, 3, 18, 19, 4, 5, 20, 21, 6, 7, 22, 23);
}
Lanes8 Interleave16High(Lanes8 a, Lanes8 b) {
  return PICTURE_SHUFFLE(a, b, 8, 9, 24, 25, 10, 11, 26, 27, 12, 13, 28, 29, 14, 15, 30, 31);
}
Lanes8 Interleave32Low(Lanes8 a, Lanes8 b) {
  return PICTURE_SHUFFLE(a, b, 0, 1, 2, 3, 16, 17, 18, 19, 4, 5, 6, 7, 20, 21, 22, 23);
}
Lanes8 Interleave32High(Lanes8 a, Lanes8 b) {
  return PICTURE_SHUFFLE(a, b, 8, 9, 10, 11, 24, 25, 26, 27, 12, 13, 14, 15, 28, 29, 30, 31);
}
#undef PICTURE_SHUFFLE

// Exchanges the bits of `high` at the positions of `low_bits` shifted up by `shift` with the
// bits of `low` at the positions of `low_bits`: one step of the transposition.
template <unsigned Shift, std::uint64_t LowBits>
void SwapBits(Lanes64& high, Lanes64& low) {
  const Lanes64 t = ((high >> Shift) ^ low) & LowBits;
  low ^= t;
  high ^= t << Shift;
}

void PlaneBlockToPixels(const std::uint8_t* planes, std::size_t plane_row_bytes,
                        std::uint8_t* pixels) {
  std::array<Lanes64, 8> row{};
  for (std::size_t k = 0; k < 5; ++k)
    std::memcpy(&row[k], planes + k * plane_row_bytes, sizeof row[k]);
  for (std::size_t k = 0; k < 4; ++k) SwapBits<4, 0x0F0F0F0F0F0F0F0Full>(row[k], row[k + 4]);
  for (const std::size_t k : {0u, 1u, 4u, 5u})
    SwapBits<2, 0x3333333333333333ull>(row[k], row[k + 2]);
  for (const std::size_t k : {0u, 2u, 4u, 6u})
    SwapBits<1, 0x5555555555555555ull>(row[k], row[k + 1]);

  // Row c is pixel 7 - c of each column.
  std::array<Lanes8, 8> pixel;
  for (std::size_t m = 0; m < 8; ++m) pixel[m] = reinterpret_cast<Lanes8>(row[7 - m]);
  std::array<Lanes8, 8> pairs;
  for (std::size_t i = 0; i < 4; ++i) {
    pairs[i] = Interleave8Low(pixel[2 * i], pixel[2 * i + 1]);       // columns 0-7
    pairs[i + 4] = Interleave8High(pixel[2 * i], pixel[2 * i + 1]);  // columns 8-15
  }
  for (std::size_t half = 0; half < 2; ++half) {
    const std::size_t p = 4 * half;
    const Lanes8 first_low = Interleave16Low(pairs[p], pairs[p + 1]);    // pixels 0-3, columns 0-3
    const Lanes8 first_high = Interleave16High(pairs[p], pairs[p + 1]);  // pixels 0-3, columns 4-7
    const Lanes8 last_low = Interleave16Low(pairs[p + 2], pairs[p + 3]);
    const Lanes8 last_high = Interleave16High(pairs[p + 2], pairs[p + 3]);
    const std::array<Lanes8, 4> columns = {
        Interleave32Low(first_low, last_low), Interleave32High(first_low, last_low),
        Interleave32Low(first_high, last_high), Interleave32High(first_high, last_high)};
    for (std::size_t i = 0; i < 4; ++i) std::memcpy(pixels + 64 * half + 16 * i, &columns[i], 16);
  }
}

// A run of up to 32 bytes, from eight copies of its byte, by the same overlapping moves.
void PutShortRun(std::uint8_t* to, std::uint8_t value, std::size_t count) {
  const std::uint64_t eight = 0x0101010101010101ull * value;
  const auto put8 = [&](std::size_t at) { std::memcpy(to + at, &eight, 8); };
  if (count >= 16) {
    put8(0);
    put8(8);
    put8(count - 16);
    put8(count - 8);
  } else if (count >= 8) {
    put8(0);
    put8(count - 8);
  } else if (count >= 4) {
    const auto four = static_cast<std::uint32_t>(eight);
    std::memcpy(to, &four, 4);
    std::memcpy(to + count - 4, &four, 4);
  } else {
    to[0] = value;
    to[count / 2] = value;
    to[count - 1] = value;
  }
}

std::string NameOf(const PictureState& state) {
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

void TellFileFailure(Pictures& pictures, std::uint16_t dos_error, const char* action) {
  std::string text = NameOf(pictures.state) + ": ";
  if (dos_error == pc::kDosFileNotFound) {
    text += "not found in " + DirectoryForMessages(pictures.pc.options().game_directory);
  } else {
    text +=
        std::string("cannot be ") + action + " (" + std::string(pc::DosErrorText(dos_error)) + ")";
  }
  pictures.pc.Notice(text);
}

}  // namespace

void LoadPicture(Pictures& pictures, std::uint8_t number) {
  PictureState& state = pictures.state;
  ClearPictureBuffers(pictures);
  BuildPictureName(pictures, number);
  ReadPictureFile(pictures);
  StreamEnd stream_end = StreamEnd::EndMarker;
  const std::uint16_t length = UnpackRuns(pictures, stream_end);

  const bool mcga = state.graphics_mode == GraphicsMode::Mcga;
  const auto decoded = std::span<const std::uint8_t>(pictures.buffers.unpack_buffer).first(length);
  const bool file_failed = state.picture_file_handle == kNoFileHandle;
  const auto problems =
      PictureLimitProblems(decoded, mcga ? PixelLayout::Planar : PixelLayout::Packed);
  if (file_failed || !problems.empty()) {
    if (!file_failed) {
      std::string text = NameOf(state) + ": ";
      for (std::size_t i = 0; i < problems.size(); ++i) text += (i > 0 ? ", " : "") + problems[i];
      pictures.pc.Notice(text + "; picture not shown");
    }
    state.picture_height_cells = 0;
    state.picture_width_cells = 0;
    return;
  }
  if (stream_end != StreamEnd::EndMarker) {
    pictures.pc.Notice(
        NameOf(state) + ": " +
        (stream_end == StreamEnd::ReadLimit
             ? "the stream runs on past the 41000 bytes that are read"
             : "the stream decodes to more than the 64000 bytes of the unpack buffer") +
        "; cut there, the picture is shown");
  }

  TakePictureHeader(pictures, length);
  if (mcga) {
    PlanesToPixels(pictures, pictures.buffers.unpack_buffer);
    pictures.pc.SetDacBlock(0, kDacRegisters, state.dac_table);
  } else {
    CopyCgaPixels(pictures);
  }
}

void ClearPictureBuffers(Pictures& pictures) {
  pictures.buffers.unpack_buffer.fill(0);
  std::fill_n(pictures.buffers.staging_buffer.begin(), kPictureReadCount, std::uint8_t{0});
}

void BuildPictureName(Pictures& pictures, std::uint8_t number) {
  std::uint8_t tens = 0;
  while (number >= 10) {
    number = static_cast<std::uint8_t>(number - 10);
    tens = static_cast<std::uint8_t>(tens + 1);
  }
  auto& name = pictures.state.picture_file_name;
  name[kNameTens] = static_cast<char>('0' + tens);
  name[kNameUnits] = static_cast<char>('0' + number);
  name[kNameExtension] = pictures.state.graphics_mode == GraphicsMode::Mcga ? 'v' : 'c';
}

void ReadPictureFile(Pictures& pictures) {
  PictureState& state = pictures.state;
  pc::Machine& pc = pictures.pc;
  const pc::DosResult opened = pc.OpenFile(state.picture_file_name, kReadOnly);
  if (opened.carry) {
    // DOS hands back its error code where the handle would be; 2 is standard error's handle.
    state.picture_file_handle = kNoFileHandle;
    TellFileFailure(pictures, opened.ax, "opened");
    return;
  }
  state.picture_file_handle = opened.ax;
  const auto staging =
      std::span<std::uint8_t>(pictures.buffers.staging_buffer).first(kPictureReadCount);
  const pc::DosResult read = pc.ReadFile(state.picture_file_handle, kPictureReadCount, staging);
  pc.CloseFile(state.picture_file_handle);
  if (read.carry) {
    std::fill(staging.begin(), staging.end(), std::uint8_t{0});
    state.picture_file_handle = kNoFileHandle;
    TellFileFailure(pictures, read.ax, "read");
  }
}

std::uint16_t UnpackRuns(Pictures& pictures) {
  StreamEnd ignored = StreamEnd::EndMarker;
  return UnpackRuns(pictures, ignored);
}

std::uint16_t UnpackRuns(Pictures& pictures, StreamEnd& end) {
  end = StreamEnd::ReadLimit;  // unless a token says otherwise
  const auto source =
      std::span<const std::uint8_t>(pictures.buffers.staging_buffer).first(kPictureReadCount);
  auto& destination = pictures.buffers.unpack_buffer;
  const std::uint8_t* const from = source.data();
  std::uint8_t* const to = destination.data();
  std::size_t s = 0;
  std::size_t d = 0;
  while (s + 2 <= source.size()) {
    const std::uint8_t a = from[s];
    const std::uint8_t b = from[s + 1];
    s += 2;
    if (a == 0 && b == 0) {
      end = StreamEnd::EndMarker;
      break;
    }
    if (a != 0) {
      if (a <= kShortToken && d + a <= destination.size()) {
        PutShortRun(to + d, b, a);
        d += a;
        continue;
      }
      const std::size_t count = std::min<std::size_t>(a, destination.size() - d);
      std::memset(to + d, b, count);
      d += count;
      if (count < a) {
        end = StreamEnd::BufferLimit;
        break;
      }
    } else {
      if (b <= kShortToken && s + b <= source.size() && d + b <= destination.size()) {
        PutShort(to + d, from + s, b);
        s += b;
        d += b;
        continue;
      }
      const std::size_t count =
          std::min({std::size_t{b}, source.size() - s, destination.size() - d});
      std::memcpy(to + d, from + s, count);
      s += count;
      d += count;
      if (count < b) {
        end = d == destination.size() ? StreamEnd::BufferLimit : StreamEnd::ReadLimit;
        break;
      }
    }
  }
  return static_cast<std::uint16_t>(d);
}

void TakePictureHeader(Pictures& pictures, std::uint16_t length) {
  PictureState& state = pictures.state;
  auto& unpack = pictures.buffers.unpack_buffer;
  state.picture_height_cells = unpack[0];
  state.picture_width_cells = unpack[1];
  const std::uint8_t colour_count = unpack[2];
  const std::size_t header = PictureHeaderBytes(colour_count);
  for (std::size_t i = 0; i < header - 3; ++i) state.dac_table[i] = IntensityLevel(unpack[3 + i]);

  const std::size_t end = std::min<std::size_t>(length, unpack.size());
  if (end > header) std::memmove(unpack.data(), unpack.data() + header, end - header);
}

void PlanesToPixels(Pictures& pictures, std::span<const std::uint8_t> source) {
  const std::size_t width = pictures.state.picture_width_cells;
  const std::size_t lines = std::size_t{8} * pictures.state.picture_height_cells;
  const std::size_t record_bytes = 5 * width;
  const std::size_t line_bytes = 8 * width;
  auto& staging = pictures.buffers.staging_buffer;
  if (width == 0) return;
  const std::size_t whole_lines =
      std::min({lines, source.size() / record_bytes, staging.size() / line_bytes});
  for (std::size_t y = 0; y < whole_lines; ++y) {
    const std::uint8_t* record = source.data() + record_bytes * y;
    std::uint8_t* pixels = staging.data() + line_bytes * y;
    std::size_t j = 0;
    if (width >= kPlaneBlockColumns) {
      // The last block may overlap the one before it: its columns come out the same again.
      for (;; j += kPlaneBlockColumns) {
        j = std::min(j, width - kPlaneBlockColumns);
        PlaneBlockToPixels(record + j, width, pixels + 8 * j);
        if (j + kPlaneBlockColumns == width) break;
      }
      j = width;
    }
    for (; j < width; ++j) {
      std::uint64_t eight = 0;
      for (unsigned plane = 0; plane < 5; ++plane) {
        eight |= kPlaneBitsToBytes[record[plane * width + j]] << plane;
      }
      std::memcpy(pixels + 8 * j, &eight, sizeof eight);
    }
  }
}

void CopyCgaPixels(Pictures& pictures) {
  std::copy_n(pictures.buffers.unpack_buffer.begin(), kCgaPixelBytes,
              pictures.buffers.staging_buffer.begin());
}

}  // namespace picture
