// DOS file services of the model PC (open, read, close over the game directory) and the video
// BIOS's DAC block load.
#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "support/run_program.h"
#include "support/test_front_end.h"

namespace {

using testing_support::ScratchDirectory;
using testing_support::TestMachine;
using testing_support::WriteFileBytes;

// The span includes the terminating zero, so "dm96.v" gives 7 characters. It points into the
// string, and a temporary made from a literal lives only to the end of the full expression, so
// pass the result straight to the call.
std::span<const char> Name(const std::string& text) {
  return {text.c_str(), text.size() + 1};
}

class DosFilesTest : public ::testing::Test {
 protected:
  DosFilesTest() {
    std::filesystem::create_directory(game_);
    pc::MachineOptions options;
    options.game_directory = game_;
    test_ = std::make_unique<TestMachine>(options);
    // The trace is attached once the machine is built, so trace_ holds what the test's own calls
    // write.
    test_->machine.trace().Attach(&trace_);
  }
  pc::Machine& machine() { return test_->machine; }
  void Put(const std::string& name, std::vector<std::uint8_t> bytes) {
    WriteFileBytes(game_ / name, bytes);
  }

  // The order of these members matters: game_ is initialised from scratch_. The game directory is
  // a folder inside the scratch one, so a test can put a file beside it, outside the game's reach.
  ScratchDirectory scratch_;
  std::filesystem::path game_ = scratch_.path() / "game";
  std::unique_ptr<TestMachine> test_;
  std::ostringstream trace_;
};

TEST_F(DosFilesTest, NamesAreFoundWithoutRegardToCase) {
  struct Case {
    const char* stored;
    const char* asked;
  };
  for (const Case c :
       {Case{"DM96.V", "dm96.v"}, Case{"dm97.c", "DM97.C"}, Case{"Dm05.C", "dM05.c"}}) {
    SCOPED_TRACE(c.asked);
    Put(c.stored, {0x11, 0x22, 0x33});
    const pc::DosResult opened = machine().OpenFile(Name(c.asked), 0);
    ASSERT_FALSE(opened.carry);
    std::array<std::uint8_t, 8> buffer{};
    const pc::DosResult read = machine().ReadFile(opened.ax, 8, buffer);
    EXPECT_FALSE(read.carry);
    // Eight bytes are asked for and the file has three: a short read succeeds and AX tells the
    // real count.
    EXPECT_EQ(read.ax, 3);
    EXPECT_EQ(buffer[2], 0x33);
    EXPECT_FALSE(machine().CloseFile(opened.ax).carry);
    // The name is kept as the program spelt it, not as the host stores it.
    EXPECT_EQ(machine().last_opened_name(), c.asked);
  }
}

TEST_F(DosFilesTest, NamesWithAPathAreNotFound) {
  // Every one of these names a file that exists on the host.
  std::filesystem::create_directory(game_ / "sub");
  WriteFileBytes(scratch_.path() / "dm96.v", {1});
  Put("sub/dm96.v", {1});
  Put("dm96.v", {1});
  for (const char* name :
       {"../dm96.v", "..", "sub/dm96.v", "sub\\dm96.v", "c:dm96.v", "/dm96.v", "", "missing.v"}) {
    SCOPED_TRACE(name);
    const pc::DosResult opened = machine().OpenFile(Name(name), 0);
    EXPECT_TRUE(opened.carry);
    EXPECT_EQ(opened.ax, pc::DosCode(pc::DosError::FileNotFound));
  }
  // A refused open must not use up a handle.
  EXPECT_EQ(machine().files().open_count(), 0);
}

TEST_F(DosFilesTest, OnlyReadOnlyOpensSucceed) {
  Put("dm96.v", {1});
  // The file exists, so the access mode alone causes the refusal: 1 is write, 2 is read and write,
  // and 3 is no valid mode.
  EXPECT_EQ(machine().OpenFile(Name("dm96.v"), 1).ax, pc::DosCode(pc::DosError::AccessDenied));
  EXPECT_EQ(machine().OpenFile(Name("dm96.v"), 2).ax, pc::DosCode(pc::DosError::AccessDenied));
  EXPECT_EQ(machine().OpenFile(Name("dm96.v"), 3).ax, pc::DosCode(pc::DosError::InvalidAccessCode));
  std::filesystem::create_directory(game_ / "dir.v");
  // A directory is found but denied, even for reading, which differs from a missing name.
  EXPECT_EQ(machine().OpenFile(Name("dir.v"), 0).ax, pc::DosCode(pc::DosError::AccessDenied));
  EXPECT_EQ(machine().files().open_count(), 0);
}

TEST_F(DosFilesTest, HandlesStartAtFiveAndAreReused) {
  Put("a", {1});
  std::vector<std::uint16_t> handles;
  // A DOS process has 20 handles by default and the first five are the standard devices, which
  // leaves 15 for files: 5 to 19.
  for (int i = 0; i < 15; ++i) {
    const pc::DosResult opened = machine().OpenFile(Name("a"), 0);
    ASSERT_FALSE(opened.carry);
    handles.push_back(opened.ax);
  }
  std::vector<std::uint16_t> expected(15);
  std::iota(expected.begin(), expected.end(), std::uint16_t{5});
  EXPECT_EQ(handles, expected);
  EXPECT_EQ(machine().OpenFile(Name("a"), 0).ax, pc::DosCode(pc::DosError::TooManyOpenFiles));
  // The table is full here, so closing 7 leaves one free handle and the next open has to return
  // it.
  EXPECT_FALSE(machine().CloseFile(7).carry);
  EXPECT_EQ(machine().OpenFile(Name("a"), 0).ax, 7);
}

TEST_F(DosFilesTest, ReadsGoOnFromThePositionAndStopAtTheEnd) {
  std::vector<std::uint8_t> bytes(100);
  // Each byte equals its own offset, so the first byte of a read shows where that read began.
  std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
  Put("f", bytes);
  const std::uint16_t handle = machine().OpenFile(Name("f"), 0).ax;
  std::array<std::uint8_t, 64> buffer{};
  EXPECT_EQ(machine().ReadFile(handle, 60, buffer).ax, 60);
  // A count larger than the buffer reads only what the buffer holds.
  EXPECT_EQ(machine().ReadFile(handle, 0xA028, std::span(buffer).first(30)).ax, 30);
  EXPECT_EQ(buffer[0], 60);
  // 60 and 30 bytes are gone, so 10 of the 100 remain although 64 are asked for; the last one is
  // byte 99.
  EXPECT_EQ(machine().ReadFile(handle, 64, buffer).ax, 10);
  EXPECT_EQ(buffer[9], 99);
  // Reading at the end is no error: carry stays clear and AX is 0.
  const pc::DosResult at_end = machine().ReadFile(handle, 64, buffer);
  EXPECT_FALSE(at_end.carry);
  EXPECT_EQ(at_end.ax, 0);
}

TEST_F(DosFilesTest, HandlesThatNoOpenGaveAreRefused) {
  Put("f", {1, 2});
  const std::uint16_t handle = machine().OpenFile(Name("f"), 0).ax;
  ASSERT_FALSE(machine().CloseFile(handle).carry);
  std::array<std::uint8_t, 4> buffer{};
  // 0 and 2 are standard handles, handle has just been closed, 19 is the last file handle but not
  // open, and 20 and FFFFh lie beyond the table.
  for (const std::uint16_t bad : {std::uint16_t{0}, std::uint16_t{2}, handle, std::uint16_t{19},
                                  std::uint16_t{20}, std::uint16_t{0xFFFF}}) {
    SCOPED_TRACE(bad);
    const pc::DosResult read = machine().ReadFile(bad, 4, buffer);
    EXPECT_TRUE(read.carry);
    EXPECT_EQ(read.ax, pc::DosCode(pc::DosError::InvalidHandle));
    EXPECT_EQ(machine().CloseFile(bad).ax, pc::DosCode(pc::DosError::InvalidHandle));
  }
  // A refused read must leave the caller's buffer untouched.
  EXPECT_EQ(buffer, (std::array<std::uint8_t, 4>{}));
}

TEST_F(DosFilesTest, TraceShowsEachRequestAndItsResult) {
  Put("DM96.V", std::vector<std::uint8_t>(0x123, 7));
  const std::uint16_t handle = machine().OpenFile(Name("dm96.v"), 0).ax;
  // 41000 is A028h, the CX in the expected trace; the file's 123h bytes come back in AX.
  std::vector<std::uint8_t> buffer(41000);
  machine().ReadFile(handle, 41000, buffer);
  machine().CloseFile(handle);
  machine().OpenFile(Name("dm97.v"), 0);
  machine().CloseFile(2);
  // The whole text is compared, so the order and layout of the lines are fixed. A close that
  // succeeds shows no AX, while one that fails shows its error code.
  EXPECT_EQ(trace_.str(),
            "int21 ah=3d al=00 name=\"dm96.v\" -> cf=0 ax=0005\n"
            "int21 ah=3f bx=0005 cx=a028 -> cf=0 ax=0123\n"
            "int21 ah=3e bx=0005 -> cf=0\n"
            "int21 ah=3d al=00 name=\"dm97.v\" -> cf=1 ax=0002\n"
            "int21 ah=3e bx=0002 -> cf=1 ax=0006\n");
}

TEST_F(DosFilesTest, KeysForTheLoadMomentArriveDuringTheRead) {
  Put("f", {1});
  // The key is tied to the read, so the buffer must still be empty after the open and hold one key
  // after ReadFile.
  test_->front_end.QueueKeyAt(pc::Moment::FileRead, 0x1E61);
  const std::uint16_t handle = machine().OpenFile(Name("f"), 0).ax;
  EXPECT_TRUE(machine().keyboard().Empty());
  std::array<std::uint8_t, 4> buffer{};
  machine().ReadFile(handle, 4, buffer);
  EXPECT_EQ(machine().keyboard().Count(), 1);
}

TEST_F(DosFilesTest, DacBlockTakesSixBitLevelsAndWrapsAt256) {
  std::vector<std::uint8_t> levels(768);
  // The values run past 63 and start again at 256. The DAC keeps the low six bits: entry 100
  // becomes 36, and entry 300 is stored as 44 and stays 44.
  for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = static_cast<std::uint8_t>(i);
  const std::uint64_t generation = machine().memory().video_generation();
  machine().SetDacBlock(0, 256, levels);
  for (std::size_t i = 0; i < 768; ++i) ASSERT_EQ(machine().video().dac[i], i % 64) << i;
  // Loading the palette must raise the generation even though no video memory was written.
  EXPECT_GT(machine().memory().video_generation(), generation);

  // Register 255 takes entries 765 to 767 with 1, 2, 3. The second triple wraps to register 0 and
  // puts 4, 5, 6 in entries 0 to 2.
  machine().SetDacBlock(255, 2, std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6});
  EXPECT_EQ(machine().video().dac[765], 1);
  EXPECT_EQ(machine().video().dac[767], 3);
  EXPECT_EQ(machine().video().dac[0], 4);
  EXPECT_EQ(machine().video().dac[2], 6);
  EXPECT_EQ(machine().video().dac[3], 3 % 64);  // register 1 keeps the first block's level
  // BX is the first register and CX the number of registers, both in hexadecimal: 256 appears as
  // 0100 and 255 as 00ff.
  EXPECT_NE(trace_.str().find("int10 ax=1012 bx=0000 cx=0100\nint10 ax=1012 bx=00ff cx=0002\n"),
            std::string::npos);
}

}  // namespace
