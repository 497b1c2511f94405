// Pictures made in the tests (the builders in support/picture_files.h) and a launcher on a model
// PC whose game directory is a scratch directory.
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
#include "support/picture_files.h"
#include "support/run_program.h"
#include "support/test_front_end.h"

namespace picture_testing {

using testing_support::Bytes;
using testing_support::ColourEntries;
using testing_support::DecodedPicture;
using testing_support::Encode;
using testing_support::PackedPixels;
using testing_support::PixelFunction;
using testing_support::PlanarPixels;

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
