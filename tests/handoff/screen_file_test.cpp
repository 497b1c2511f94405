// The screen file read back: the video state and the mode's memory as they were written, and
// nothing for bytes of another length (their keys' count included) or a mode the launcher never
// sets.
#include "handoff/dosbox/screen_file.h"

#include <gtest/gtest.h>

#include "support/test_front_end.h"

namespace {

TEST(ScreenFile, ReadsBackWhatWasWrittenAndRefusesWhatIsNoScreenFile) {
  testing_support::TestMachine pc;
  pc.machine.SetVideoMode(0x04);
  pc.machine.Out(0x3D9, 0x21);
  pc.machine.memory().Write8(pc::kTextSegment, 0x2000, 0xE4);
  const std::vector<std::uint16_t> keys = {0x1C0D, 0x011B};
  const std::vector<std::uint8_t> file = host::ScreenFile(pc.machine, keys);
  // The header, 768 levels, CGA's 16,384 bytes, then the count of keys typed ahead and their
  // words, low byte first.
  ASSERT_EQ(file.size(), 6u + 768u + 16384u + 1u + 4u);
  EXPECT_EQ(std::vector<std::uint8_t>(file.end() - 5, file.end()),
            (std::vector<std::uint8_t>{2, 0x0D, 0x1C, 0x1B, 0x01}));
  const auto screen = host::ReadScreenFile(file);
  ASSERT_TRUE(screen.has_value());
  EXPECT_EQ(screen->video, pc.machine.video());
  ASSERT_EQ(screen->memory.size(), 16384u);
  EXPECT_EQ(screen->memory[0x2000], 0xE4);

  std::vector<std::uint8_t> short_one(file.begin(), file.end() - 1);
  EXPECT_FALSE(host::ReadScreenFile(short_one).has_value());
  std::vector<std::uint8_t> other_mode = file;
  other_mode[0] = 0x12;
  EXPECT_FALSE(host::ReadScreenFile(other_mode).has_value());
  EXPECT_FALSE(host::ReadScreenFile({}).has_value());
}

}  // namespace
