#include "picture/picture_kernels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace picture {
namespace {

// For each plane byte, its eight bits as eight bytes of 0 or 1, leftmost pixel first. A plane's
// contribution to eight pixels is this shifted by the plane's number; no byte carries into the
// next, so the planes combine with one OR each, eight pixels at a time.
constexpr std::array<std::uint64_t, 256> kPlaneBitsToBytes = [] {
  std::array<std::uint64_t, 256> table{};
  for (std::size_t value = 0; value < 256; ++value) {
    // Pixel x is the x-th byte in memory, whatever the byte order of the word.
    for (std::size_t x = 0; x < 8; ++x) {
      const std::size_t shift = std::endian::native == std::endian::little ? 8 * x : 8 * (7 - x);
      table[value] |= std::uint64_t{(value >> (7 - x)) & 1} << shift;
    }
  }
  return table;
}();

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

// Sixteen byte columns: eight from `low` into lanes 0-7, whose pixels go to `low_pixels`, and
// eight from `high` into lanes 8-15, whose pixels go to `high_pixels`. The two halves may come
// from different scan lines; `Joined` says that they are the sixteen columns of one line.
template <bool Joined>
void PlaneBlockToPixels(const std::uint8_t* low, const std::uint8_t* high,
                        std::size_t plane_row_bytes, std::uint8_t* low_pixels,
                        std::uint8_t* high_pixels) {
  // Every loop here is unrolled whatever the optimisation level: only then do the lanes stay in
  // registers instead of an array in memory (at -O2 GCC leaves them rolled, 3-4 times slower).
  std::array<Lanes64, 8> row{};
#pragma GCC unroll 8
  for (std::size_t k = 0; k < 5; ++k) {
    if constexpr (Joined) {
      std::memcpy(&row[k], low + k * plane_row_bytes, sizeof row[k]);
    } else {
      std::uint64_t halves[2];
      std::memcpy(&halves[0], low + k * plane_row_bytes, 8);
      std::memcpy(&halves[1], high + k * plane_row_bytes, 8);
      std::memcpy(&row[k], halves, sizeof row[k]);
    }
  }
#pragma GCC unroll 8
  for (std::size_t k = 0; k < 4; ++k) SwapBits<4, 0x0F0F0F0F0F0F0F0Full>(row[k], row[k + 4]);
#pragma GCC unroll 8
  for (const std::size_t k : {0u, 1u, 4u, 5u})
    SwapBits<2, 0x3333333333333333ull>(row[k], row[k + 2]);
#pragma GCC unroll 8
  for (const std::size_t k : {0u, 2u, 4u, 6u})
    SwapBits<1, 0x5555555555555555ull>(row[k], row[k + 1]);

  // Row c is pixel 7 - c of each column.
  std::array<Lanes8, 8> pixel;
#pragma GCC unroll 8
  for (std::size_t m = 0; m < 8; ++m) pixel[m] = reinterpret_cast<Lanes8>(row[7 - m]);
  std::array<Lanes8, 8> pairs;
#pragma GCC unroll 8
  for (std::size_t i = 0; i < 4; ++i) {
    pairs[i] = Interleave8Low(pixel[2 * i], pixel[2 * i + 1]);       // columns 0-7
    pairs[i + 4] = Interleave8High(pixel[2 * i], pixel[2 * i + 1]);  // columns 8-15
  }
#pragma GCC unroll 2
  for (std::size_t half = 0; half < 2; ++half) {
    const std::size_t p = 4 * half;
    const Lanes8 first_low = Interleave16Low(pairs[p], pairs[p + 1]);    // pixels 0-3, columns 0-3
    const Lanes8 first_high = Interleave16High(pairs[p], pairs[p + 1]);  // pixels 0-3, columns 4-7
    const Lanes8 last_low = Interleave16Low(pairs[p + 2], pairs[p + 3]);
    const Lanes8 last_high = Interleave16High(pairs[p + 2], pairs[p + 3]);
    const std::array<Lanes8, 4> columns = {
        Interleave32Low(first_low, last_low), Interleave32High(first_low, last_low),
        Interleave32Low(first_high, last_high), Interleave32High(first_high, last_high)};
    std::uint8_t* const pixels = half == 0 ? low_pixels : high_pixels;
#pragma GCC unroll 4
    for (std::size_t i = 0; i < 4; ++i) std::memcpy(pixels + 16 * i, &columns[i], 16);
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define PICTURE_WIDE_BLOCKS 1
// Thirty-two byte columns at once where the processor has AVX2: the same steps as above, on two
// blocks of sixteen side by side, one in each 128-bit half (the interleaves of AVX2 work within
// each half).
using Wide8 = std::uint8_t __attribute__((vector_size(32)));
using Wide64 = std::uint64_t __attribute__((vector_size(32)));
#define PICTURE_WIDE __attribute__((target("avx2"), always_inline)) inline

#if defined(__clang__)
#define PICTURE_SHUFFLE(a, b, ...) __builtin_shufflevector(a, b, __VA_ARGS__)
#else
#define PICTURE_SHUFFLE(a, b, ...) __builtin_shuffle(a, b, Wide8{__VA_ARGS__})
#endif
PICTURE_WIDE Wide8 WideInterleave8Low(Wide8 a, Wide8 b) {
  return PICTURE_SHUFFLE(a, b, 0, 32, 1, 33, 2, 34, 3, 35, 4, 36, 5, 37, 6, 38, 7, 39, 16, 48, 17,
                         49, 18, 50, 19, 51, 20, 52, 21, 53, 22, 54, 23, 55);
}
PICTURE_WIDE Wide8 WideInterleave8High(Wide8 a, Wide8 b) {
  return PICTURE_SHUFFLE(a, b, 8, 40, 9, 41, 10, 42, 11, 43, 12, 44, 13, 45, 14, 46, 15, 47, 24, 56,
                         25, 57, 26, 58, 27, 59, 28, 60, 29, 61, 30, 62, 31, 63);
}
PICTURE_WIDE Wide8 WideInterleave16Low(Wide8 a, Wide8 b) {
  return PICTURE_SHUFFLE(a, b, 0, 1, 32, 33, 2, 3, 34, 35, 4, 5, 36, 37, 6, 7, 38, 39, 16, 17, 48,
                         49, 18, 19, 50, 51, 20, 21, 52, 53, 22, 23, 54, 55);
}
PICTURE_WIDE Wide8 WideInterleave16High(Wide8 a, Wide8 b) {
  return PICTURE_SHUFFLE(a, b, 8, 9, 40, 41, 10, 11, 42, 43, 12, 13, 44, 45, 14, 15, 46, 47, 24, 25,
                         56, 57, 26, 27, 58, 59, 28, 29, 60, 61, 30, 31, 62, 63);
}
PICTURE_WIDE Wide8 WideInterleave32Low(Wide8 a, Wide8 b) {
  return PICTURE_SHUFFLE(a, b, 0, 1, 2, 3, 32, 33, 34, 35, 4, 5, 6, 7, 36, 37, 38, 39, 16, 17, 18,
                         19, 48, 49, 50, 51, 20, 21, 22, 23, 52, 53, 54, 55);
}
PICTURE_WIDE Wide8 WideInterleave32High(Wide8 a, Wide8 b) {
  return PICTURE_SHUFFLE(a, b, 8, 9, 10, 11, 40, 41, 42, 43, 12, 13, 14, 15, 44, 45, 46, 47, 24, 25,
                         26, 27, 56, 57, 58, 59, 28, 29, 30, 31, 60, 61, 62, 63);
}
#undef PICTURE_SHUFFLE

template <unsigned Shift, std::uint64_t LowBits>
PICTURE_WIDE void WideSwapBits(Wide64& high, Wide64& low) {
  const Wide64 t = ((high >> Shift) ^ low) & LowBits;
  low ^= t;
  high ^= t << Shift;
}

// Columns 0-31 of `planes` (five rows `plane_row_bytes` apart) to the 256 pixels at `pixels`.
__attribute__((target("avx2"))) void WideBlockToPixels(const std::uint8_t* planes,
                                                       std::size_t plane_row_bytes,
                                                       std::uint8_t* pixels) {
  Wide64 row[8] = {};
#pragma GCC unroll 8
  for (std::size_t k = 0; k < 5; ++k) std::memcpy(&row[k], planes + k * plane_row_bytes, 32);
#pragma GCC unroll 8
  for (std::size_t k = 0; k < 4; ++k) WideSwapBits<4, 0x0F0F0F0F0F0F0F0Full>(row[k], row[k + 4]);
  WideSwapBits<2, 0x3333333333333333ull>(row[0], row[2]);
  WideSwapBits<2, 0x3333333333333333ull>(row[1], row[3]);
  WideSwapBits<2, 0x3333333333333333ull>(row[4], row[6]);
  WideSwapBits<2, 0x3333333333333333ull>(row[5], row[7]);
  WideSwapBits<1, 0x5555555555555555ull>(row[0], row[1]);
  WideSwapBits<1, 0x5555555555555555ull>(row[2], row[3]);
  WideSwapBits<1, 0x5555555555555555ull>(row[4], row[5]);
  WideSwapBits<1, 0x5555555555555555ull>(row[6], row[7]);
  Wide8 pixel[8];
#pragma GCC unroll 8
  for (std::size_t m = 0; m < 8; ++m) pixel[m] = reinterpret_cast<Wide8>(row[7 - m]);
  Wide8 pairs[8];
#pragma GCC unroll 8
  for (std::size_t i = 0; i < 4; ++i) {
    pairs[i] = WideInterleave8Low(pixel[2 * i], pixel[2 * i + 1]);
    pairs[i + 4] = WideInterleave8High(pixel[2 * i], pixel[2 * i + 1]);
  }
#pragma GCC unroll 2
  for (std::size_t half = 0; half < 2; ++half) {
    const std::size_t p = 4 * half;
    const Wide8 first_low = WideInterleave16Low(pairs[p], pairs[p + 1]);
    const Wide8 first_high = WideInterleave16High(pairs[p], pairs[p + 1]);
    const Wide8 last_low = WideInterleave16Low(pairs[p + 2], pairs[p + 3]);
    const Wide8 last_high = WideInterleave16High(pairs[p + 2], pairs[p + 3]);
    const Wide8 columns[4] = {
        WideInterleave32Low(first_low, last_low), WideInterleave32High(first_low, last_low),
        WideInterleave32Low(first_high, last_high), WideInterleave32High(first_high, last_high)};
    // The low half is the first block's, the high half the second's.
#pragma GCC unroll 4
    for (std::size_t i = 0; i < 4; ++i) {
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(&columns[i]);
      std::memcpy(pixels + 64 * half + 16 * i, bytes, 16);
      std::memcpy(pixels + 128 + 64 * half + 16 * i, bytes + 16, 16);
    }
  }
}
#undef PICTURE_WIDE

bool HasWideBlocks() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

// Eight pixels from byte column j of each plane, one plane at a time.
void PlaneColumnToPixels(const std::uint8_t* record, std::size_t width, std::size_t j,
                         std::uint8_t* pixels) {
  std::uint64_t eight = 0;
  for (unsigned plane = 0; plane < 5; ++plane) {
    eight |= kPlaneBitsToBytes[record[plane * width + j]] << plane;
  }
  std::memcpy(pixels + 8 * j, &eight, sizeof eight);
}

}  // namespace

void PlanesToPixelLines(const std::uint8_t* records, std::size_t width, std::size_t lines,
                        std::uint8_t* pixels) {
  const std::size_t record_bytes = 5 * width;
  const std::size_t line_bytes = 8 * width;
  if (width < kPlaneBlockColumns / 2) {
    for (std::size_t y = 0; y < lines; ++y) {
      for (std::size_t j = 0; j < width; ++j) {
        PlaneColumnToPixels(records + record_bytes * y, width, j, pixels + line_bytes * y);
      }
    }
    return;
  }
  // Each line in blocks of sixteen columns. What is left over, when it is eight columns or fewer,
  // is the line's last eight, taken in one block with the next line's last eight; lines go in
  // pairs for that. A block may overlap the columns before it: those come out the same again.
  const std::size_t whole_blocks = width / kPlaneBlockColumns;
  const std::size_t left = width % kPlaneBlockColumns;
  const std::size_t tail = width - kPlaneBlockColumns / 2;
  const auto record = [&](std::size_t y) { return records + record_bytes * y; };
  const auto line = [&](std::size_t y) { return pixels + line_bytes * y; };
#if defined(PICTURE_WIDE_BLOCKS)
  [[maybe_unused]] const bool wide = HasWideBlocks();
#else
  [[maybe_unused]] const bool wide = false;
#endif
  const auto whole_line = [&](std::size_t y) {
    std::size_t b = 0;
#if defined(PICTURE_WIDE_BLOCKS)
    if (wide) {
      for (; b + 2 <= whole_blocks; b += 2) {
        const std::size_t j = b * kPlaneBlockColumns;
        WideBlockToPixels(record(y) + j, width, line(y) + 8 * j);
      }
    }
#endif
    for (; b < whole_blocks; ++b) {
      const std::size_t j = b * kPlaneBlockColumns;
      PlaneBlockToPixels<true>(record(y) + j, record(y) + j + 8, width, line(y) + 8 * j,
                               line(y) + 8 * j + 64);
    }
    if (left > kPlaneBlockColumns / 2) {
      // The last sixteen columns, or, in a line of fewer, the first eight and the last eight.
      const std::size_t j = whole_blocks > 0 ? width - kPlaneBlockColumns : 0;
      const std::size_t k = whole_blocks > 0 ? j + 8 : tail;
      PlaneBlockToPixels<false>(record(y) + j, record(y) + k, width, line(y) + 8 * j,
                                line(y) + 8 * k);
    }
  };
  for (std::size_t y = 0; y < lines; y += 2) {
    const std::size_t next = y + 1 < lines ? y + 1 : y;  // a last line alone pairs with itself
    whole_line(y);
    if (next != y) whole_line(next);
    if (left > 0 && left <= kPlaneBlockColumns / 2) {
      PlaneBlockToPixels<false>(record(y) + tail, record(next) + tail, width, line(y) + 8 * tail,
                                line(next) + 8 * tail);
    }
  }
}

void PlanesToPixelLine(const std::uint8_t* record, std::size_t width, std::uint8_t* pixels) {
  PlanesToPixelLines(record, width, 1, pixels);
}

void PutShortReference(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) to[i] = from[i];
}

void PutShortRunReference(std::uint8_t* to, std::uint8_t value, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) to[i] = value;
}

void PlanesToPixelLineReference(const std::uint8_t* record, std::size_t width,
                                std::uint8_t* pixels) {
  for (std::size_t x = 0; x < 8 * width; ++x) {
    unsigned value = 0;
    for (unsigned plane = 0; plane < 5; ++plane) {
      const unsigned byte = record[plane * width + x / 8];
      const unsigned bit = (byte >> (7 - x % 8)) & 1u;
      value |= bit << plane;
    }
    pixels[x] = static_cast<std::uint8_t>(value);
  }
}

}  // namespace picture
