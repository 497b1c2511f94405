// The screen file read back: the video state and the mode's memory as they were written, and
// nothing for bytes of another length or a mode the launcher never sets.
#include "handoff/dosbox/screen_file.h"

#include <gtest/gtest.h>

#include "support/test_front_end.h"

namespace {

TEST(ScreenFile, ReadsBackWhatWasWrittenAndRefusesWhatIsNoScreenFile) {
  testing_support::TestMachine pc;
  pc.machine.SetVideoMode(0x04);
  pc.machine.Out(0x3D9, 0x21);
  pc.machine.memory().Write8(pc::kTextSegment, 0x2000, 0xE4);
  const std::vector<std::uint8_t> file = host::ScreenFile(pc.machine);
  // The header, 768 levels and CGA's 16,384 bytes.
  ASSERT_EQ(file.size(), 6u + 768u + 16384u);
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
