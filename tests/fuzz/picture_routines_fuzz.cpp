// The picture routines one by one, on data and arguments that no check has passed: the decoding
// of any stream, the header taken at any length, the planes of any size, and drawing at any
// position, from any source position, with any row count and width.
//
// Input: the graphics-mode byte (any value; only 3 is MCGA), a flags byte, two 16-bit
// little-endian words (the screen position and the source position of the drawing), the row
// count, the width in cells, a 16-bit length for the header (used when flag bit 0 is set instead
// of the decoded length), a 16-bit length of the planes' source (flag bit 1), then the bytes of
// the staging buffer.
//
// Besides the sanitizers: the planes' conversion leaves its source as it was and writes no byte
// of the staging buffer at 64 x W x H or beyond; the CGA copy writes only the first 16,000 bytes;
// the picture-area clear and the drawing write nothing but the screen of the mode; the fast
// kernels of the load (the short moves, a scan line's planes to pixels) give what their plain
// reference loops give, on the staging bytes with the width in cells; the decoding gives what a
// plain byte-at-a-time decoding gives: the same bytes, length and reason for stopping.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "pc/front_end.h"
#include "pc/machine.h"
#include "pc/quiet_front_end.h"
#include "picture/picture_display.h"
#include "picture/picture_file.h"
#include "picture/picture_kernels.h"
#include "picture/picture_state.h"

namespace {

using picture::GraphicsMode;

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr std::size_t kArgumentBytes = 12;

std::uint16_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Both modes' video memory, A000:0000 up to the end of segment B800h: all that the display
// routines can address.
constexpr std::uint32_t kVideoStart = 0xA0000;
constexpr std::uint32_t kVideoEnd = 0xC8000;

using VideoCopy = std::array<std::uint8_t, kVideoEnd - kVideoStart>;

void CopyVideo(const pc::Memory& memory, VideoCopy& copy) {
  const auto video = memory.View(0, 0, pc::Memory::kSize).subspan(kVideoStart, copy.size());
  std::memcpy(copy.data(), video.data(), copy.size());
}

// The stretches of `after` that must equal `before`: all but the screen of the mode, which is
// CGA's two halves of 100 lines of 80 bytes, or the 200 lines of 320 bytes of mode 13h.
bool SameOffScreen(bool mcga, std::span<const std::uint8_t> before,
                   std::span<const std::uint8_t> after) {
  struct Stretch {
    std::uint32_t from, to;
  };
  constexpr std::uint32_t kCga = std::uint32_t{pc::kTextSegment} << 4;
  constexpr std::array<Stretch, 1> kMcgaOff = {{{kVideoStart + 64000, kVideoEnd}}};
  constexpr std::array<Stretch, 3> kCgaOff = {
      {{kVideoStart, kCga + 0}, {kCga + 8000, kCga + 8192}, {kCga + 8192 + 8000, kVideoEnd}}};
  const auto same = [&](Stretch s) {
    return std::memcmp(before.data() + (s.from - kVideoStart),
                       after.data() + (s.from - kVideoStart), s.to - s.from) == 0;
  };
  return mcga ? std::all_of(kMcgaOff.begin(), kMcgaOff.end(), same)
              : std::all_of(kCgaOff.begin(), kCgaOff.end(), same);
}

void CheckKernels(std::span<const std::uint8_t> bytes, std::uint8_t width_cells) {
  const std::size_t columns = std::min<std::size_t>(width_cells, bytes.size() / 5);
  if (columns > 0) {
    static std::array<std::uint8_t, 8 * 255> fast;
    static std::array<std::uint8_t, 8 * 255> plain;
    picture::PlanesToPixelLine(bytes.data(), columns, fast.data());
    picture::PlanesToPixelLineReference(bytes.data(), columns, plain.data());
    Require(std::equal(fast.begin(), fast.begin() + static_cast<std::ptrdiff_t>(8 * columns),
                       plain.begin()));
  }
  if (bytes.empty()) return;
  const std::size_t count = 1 + bytes[0] % picture::kShortToken;
  if (bytes.size() <= count) return;
  // One guard byte on either side, which neither move may touch.
  std::array<std::uint8_t, picture::kShortToken + 2> fast{};
  std::array<std::uint8_t, picture::kShortToken + 2> plain{};
  fast.fill(0xA5);
  plain.fill(0xA5);
  picture::PutShort(fast.data() + 1, bytes.data() + 1, count);
  picture::PutShortReference(plain.data() + 1, bytes.data() + 1, count);
  Require(fast == plain);
  picture::PutShortRun(fast.data() + 1, bytes[1], count);
  picture::PutShortRunReference(plain.data() + 1, bytes[1], count);
  Require(fast == plain);
}

// The run-length decoding one token and one byte at a time, into a buffer cleared first: what
// the decoded stream is, where it stopped and why.
struct PlainDecoding {
  std::array<std::uint8_t, picture::kPictureBufferBytes> bytes{};
  std::size_t length = 0;
  picture::StreamEnd end = picture::StreamEnd::ReadLimit;
};

void DecodePlainly(std::span<const std::uint8_t> source, PlainDecoding& out) {
  out.bytes.fill(0);
  out.end = picture::StreamEnd::ReadLimit;
  std::size_t s = 0;
  std::size_t d = 0;
  const auto put = [&](std::uint8_t value) {
    if (d == out.bytes.size()) return false;
    out.bytes[d++] = value;
    return true;
  };
  while (s + 2 <= source.size()) {
    const std::uint8_t a = source[s];
    const std::uint8_t b = source[s + 1];
    s += 2;
    if (a == 0 && b == 0) {
      out.end = picture::StreamEnd::EndMarker;
      break;
    }
    bool cut = false;
    for (std::size_t i = 0; i < (a != 0 ? a : b) && !cut; ++i) {
      if (a != 0) {
        cut = !put(b);
      } else if (s == source.size()) {
        cut = true;
      } else {
        cut = !put(source[s]);
        if (!cut) ++s;
      }
    }
    if (cut) {
      out.end =
          d == out.bytes.size() ? picture::StreamEnd::BufferLimit : picture::StreamEnd::ReadLimit;
      break;
    }
  }
  out.length = d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kArgumentBytes) return 0;
  const std::span<const std::uint8_t> input(data, size);
  const auto mode = static_cast<GraphicsMode>(input[0]);
  const std::uint8_t flags = input[1];
  const std::uint16_t screen_position = Word(input, 2);
  const std::uint16_t source_position = Word(input, 4);
  const std::uint8_t row_count = input[6];
  const std::uint8_t width_cells = input[7];
  const std::uint16_t header_length = Word(input, 8);
  const std::uint16_t planes_length = Word(input, 10);
  const auto file = input.subspan(kArgumentBytes);
  CheckKernels(file, width_cells);

  // One machine for the whole campaign, booted afresh for each input; a fresh machine each time
  // would spend most of the run on page faults.
  static pc::QuietFrontEnd front_end;
  static pc::Machine machine(front_end);
  static const auto pictures = std::make_unique<picture::Pictures>(machine);
  machine.Boot();
  front_end.notices.clear();  // the machine lives across inputs; its notices must not pile up
  pictures->state = picture::PictureState{};
  pictures->state.graphics_mode = mode;
  auto& buffers = pictures->buffers;
  // What an earlier load might have left behind the part that a load clears.
  std::fill(buffers.staging_buffer.begin() + picture::kPictureReadCount,
            buffers.staging_buffer.end(), std::uint8_t{0xA5});

  picture::ClearPictureBuffers(*pictures);
  std::copy_n(file.begin(), std::min<std::size_t>(file.size(), picture::kPictureReadCount),
              buffers.staging_buffer.begin());
  static PlainDecoding plain;
  DecodePlainly(
      std::span<const std::uint8_t>(buffers.staging_buffer).first(picture::kPictureReadCount),
      plain);
  picture::StreamEnd stream_end = picture::StreamEnd::EndMarker;
  const std::uint16_t decoded = picture::UnpackRuns(*pictures, stream_end);
  Require(decoded <= buffers.unpack_buffer.size());
  Require(decoded == plain.length && stream_end == plain.end &&
          buffers.unpack_buffer == plain.bytes);
  picture::TakePictureHeader(*pictures, (flags & 1) != 0 ? header_length : decoded);

  static std::array<std::uint8_t, picture::kPictureBufferBytes> staging_before;
  staging_before = buffers.staging_buffer;
  if (mode == GraphicsMode::Mcga) {
    static std::array<std::uint8_t, picture::kPictureBufferBytes> unpack_before;
    unpack_before = buffers.unpack_buffer;
    const std::size_t source_length =
        (flags & 2) != 0 ? std::min<std::size_t>(planes_length, buffers.unpack_buffer.size())
                         : buffers.unpack_buffer.size();
    picture::PlanesToPixels(
        *pictures, std::span<const std::uint8_t>(buffers.unpack_buffer).first(source_length));
    Require(buffers.unpack_buffer == unpack_before);
    const std::size_t ready = std::size_t{64} * pictures->state.picture_width_cells *
                              pictures->state.picture_height_cells;
    if (ready < buffers.staging_buffer.size()) {
      Require(std::equal(buffers.staging_buffer.begin() + static_cast<std::ptrdiff_t>(ready),
                         buffers.staging_buffer.end(),
                         staging_before.begin() + static_cast<std::ptrdiff_t>(ready)));
    }
  } else {
    picture::CopyCgaPixels(*pictures);
    Require(std::equal(buffers.staging_buffer.begin() + picture::kCgaPixelBytes,
                       buffers.staging_buffer.end(),
                       staging_before.begin() + picture::kCgaPixelBytes));
  }

  picture::SetGraphicsMode(*pictures);
  static VideoCopy video_before;
  static VideoCopy video_after;
  CopyVideo(machine.memory(), video_before);
  picture::ClearPictureArea(*pictures);
  picture::DrawPicture(*pictures, screen_position, source_position, row_count, width_cells);
  picture::DrawPicture(*pictures, picture::CellOffset(*pictures, input[6], input[7]), 0,
                       static_cast<std::uint8_t>(pictures->state.picture_height_cells * 8),
                       pictures->state.picture_width_cells);
  CopyVideo(machine.memory(), video_after);
  Require(SameOffScreen(mode == GraphicsMode::Mcga, video_before, video_after));
  return 0;
}
