// Pictures made in the tests: the decoded form and the file form of a picture, pixel data built
// by the file format's rules from a pixel function, and a launcher on a model PC whose game
// directory is a scratch directory.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/launcher_state.h"
#include "support/run_program.h"
#include "support/test_front_end.h"

namespace picture_testing {

using Bytes = std::vector<std::uint8_t>;
// The value of pixel x of scan line y.
using PixelFunction = std::function<std::uint8_t(int x, int y)>;

// Planar pixel data: for each scan line, five plane rows of W bytes; bit 7 of byte j of plane k
// is bit k of pixel 8j.
inline Bytes PlanarPixels(int height_cells, int width_cells, const PixelFunction& pixel) {
  Bytes data;
  for (int y = 0; y < 8 * height_cells; ++y) {
    for (int plane = 0; plane < 5; ++plane) {
      for (int j = 0; j < width_cells; ++j) {
        int byte = 0;
        for (int m = 0; m < 8; ++m) byte |= ((pixel(8 * j + m, y) >> plane) & 1) << (7 - m);
        data.push_back(static_cast<std::uint8_t>(byte));
      }
    }
  }
  return data;
}

// Packed pixel data: 2 x W bytes a scan line, four pixels a byte, the leftmost in bits 7-6.
inline Bytes PackedPixels(int height_cells, int width_cells, const PixelFunction& pixel) {
  Bytes data;
  for (int y = 0; y < 8 * height_cells; ++y) {
    for (int c = 0; c < 2 * width_cells; ++c) {
      int byte = 0;
      for (int i = 0; i < 4; ++i) byte |= (pixel(4 * c + i, y) & 3) << (6 - 2 * i);
      data.push_back(static_cast<std::uint8_t>(byte));
    }
  }
  return data;
}

// Height, width, colour count, the colour entries, the pixel data.
inline Bytes DecodedPicture(std::uint8_t height, std::uint8_t width, const Bytes& colour_entries,
                            const Bytes& pixels) {
  Bytes decoded = {height, width, static_cast<std::uint8_t>(colour_entries.size() / 3)};
  decoded.insert(decoded.end(), colour_entries.begin(), colour_entries.end());
  decoded.insert(decoded.end(), pixels.begin(), pixels.end());
  return decoded;
}

// Run-length tokens: a run pair for each stretch of four or more equal bytes, literal blocks for
// the rest, at most 255 bytes a token, and the end marker.
inline Bytes Encode(const Bytes& bytes) {
  Bytes out;
  std::size_t i = 0;
  Bytes literal;
  const auto flush = [&] {
    for (std::size_t at = 0; at < literal.size(); at += 255) {
      const std::size_t n = std::min<std::size_t>(255, literal.size() - at);
      out.push_back(0);
      out.push_back(static_cast<std::uint8_t>(n));
      out.insert(out.end(), literal.begin() + static_cast<std::ptrdiff_t>(at),
                 literal.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    literal.clear();
  };
  while (i < bytes.size()) {
    std::size_t run = 1;
    while (i + run < bytes.size() && bytes[i + run] == bytes[i] && run < 255) ++run;
    if (run >= 4) {
      flush();
      out.push_back(static_cast<std::uint8_t>(run));
      out.push_back(bytes[i]);
    } else {
      literal.insert(literal.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i),
                     bytes.begin() + static_cast<std::ptrdiff_t>(i + run));
    }
    i += run;
  }
  flush();
  out.push_back(0);
  out.push_back(0);
  return out;
}

// `count` colour entries whose bytes follow from their number.
inline Bytes ColourEntries(int count, int seed) {
  Bytes entries;
  for (int i = 0; i < count; ++i) {
    for (int c = 0; c < 3; ++c)
      entries.push_back(static_cast<std::uint8_t>((i * 37 + c * 91 + seed * 53) & 0xFF));
  }
  return entries;
}

// A launcher on a booted model PC, whose game directory is a fresh scratch directory. The
// launcher's storage is followed by a guard that no routine may write.
class PictureTest : public ::testing::Test {
 protected:
  static constexpr std::uint8_t kGuardByte = 0xC3;

  PictureTest() : test_(MachineOptionsFor(directory_.path())) {
    storage_ = std::make_unique<Guarded>(test_.machine);
    storage_->guard.fill(kGuardByte);
    test_.machine.trace().Attach(&trace_);
  }
  void TearDown() override {
    for (const std::uint8_t byte : storage_->guard)
      ASSERT_EQ(byte, kGuardByte) << "written past the launcher's storage";
  }

  launcher::Launcher& launcher() { return storage_->launcher; }
  picture::Pictures& pictures() { return storage_->launcher.pictures; }
  picture::PictureState& state() { return pictures().state; }
  std::array<std::uint8_t, 64000>& unpack() { return pictures().buffers.unpack_buffer; }
  std::array<std::uint8_t, 64000>& staging() { return pictures().buffers.staging_buffer; }
  pc::Machine& machine() { return test_.machine; }
  const std::vector<std::string>& notices() const { return test_.front_end.notices(); }
  std::string trace() const { return trace_.str(); }
  const std::filesystem::path& directory() const { return directory_.path(); }

  void WriteFile(const std::string& name, const Bytes& bytes) {
    testing_support::WriteFileBytes(directory_.path() / name, bytes);
  }
  // 64 KiB of a video segment, as the routines see it.
  Bytes Segment(std::uint16_t segment) const {
    const auto view = test_.machine.memory().View(segment, 0, 0x10000);
    return {view.begin(), view.end()};
  }
  void FillSegment(std::uint16_t segment, std::uint8_t value) {
    test_.machine.memory().Fill(segment, 0, 0x10000, value);
  }

 private:
  struct Guarded {
    explicit Guarded(pc::Machine& machine) : launcher(machine) {}
    launcher::Launcher launcher;
    std::array<std::uint8_t, 4096> guard{};
  };
  static pc::MachineOptions MachineOptionsFor(const std::filesystem::path& directory) {
    pc::MachineOptions options;
    options.game_directory = directory;
    return options;
  }

  testing_support::ScratchDirectory directory_;
  testing_support::TestMachine test_;
  std::unique_ptr<Guarded> storage_;
  std::ostringstream trace_;
};

// Screen pixel values by the layouts of the two graphics modes, top line first.
inline Bytes CgaScreenPixels(const Bytes& segment) {
  Bytes pixels(320 * 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const std::uint8_t byte =
          segment[static_cast<std::size_t>((y % 2) * 8192 + (y / 2) * 80 + x / 4)];
      pixels[static_cast<std::size_t>(y * 320 + x)] =
          static_cast<std::uint8_t>((byte >> (6 - 2 * (x % 4))) & 3);
    }
  }
  return pixels;
}

inline Bytes McgaScreenPixels(const Bytes& segment) {
  return {segment.begin(), segment.begin() + 64000};
}

}  // namespace picture_testing
