// The model's speaker: timer channel 2 programmed through ports 43h and 42h, switched through
// port 61h, and the changes it reports to the front end in modelled time.
#include <gtest/gtest.h>

#include <vector>

#include "pc/machine.h"
#include "support/test_front_end.h"

namespace {

class SpeakerFrontEnd : public testing_support::TestFrontEnd {
 public:
  void SpeakerChanged(const pc::Machine& /*machine*/, const pc::SpeakerEvent& event) override {
    events.push_back(event);
  }
  void TakeInput(const pc::Machine& machine, pc::Moment moment, std::chrono::microseconds max_wait,
                 std::vector<std::uint16_t>& keys) override {
    if (moment == pc::Moment::Tone) ++tone_moments;
    TestFrontEnd::TakeInput(machine, moment, max_wait, keys);
  }
  std::vector<pc::SpeakerEvent> events;
  int tone_moments = 0;
};

struct SpeakerTest : ::testing::Test {
  SpeakerTest() {
    pc::MachineOptions options;
    options.turn = std::chrono::microseconds(50);
    machine = std::make_unique<pc::Machine>(front_end, options);
    machine->Boot();
  }
  void Out(std::uint16_t port, std::uint8_t value) { machine->Out(port, value); }
  SpeakerFrontEnd front_end;
  std::unique_ptr<pc::Machine> machine;
};

// Command B6h, divisor 500, both speaker bits for 2,000 turns: one tone of 1,193,182 / 500 Hz
// from the moment the bits are set to the moment they are cleared.
TEST_F(SpeakerTest, TheBeepIsOneToneForTheTurnsOfItsWait) {
  machine->Spin(7);  // the tone's start is stamped with the time it starts at
  const auto start = machine->modelled_time();
  Out(0x43, 0xB6);
  Out(0x42, 500 & 0xFF);
  Out(0x42, 500 >> 8);
  EXPECT_TRUE(front_end.events.empty()) << "no sound before port 61h";
  Out(0x61, static_cast<std::uint8_t>(machine->In(0x61) | 0x03));
  machine->Spin(2000);
  Out(0x61, static_cast<std::uint8_t>(machine->In(0x61) & 0xFC));

  ASSERT_EQ(front_end.events.size(), 2u);
  EXPECT_TRUE(front_end.events[0].sounding);
  EXPECT_EQ(front_end.events[0].divisor, 500);
  EXPECT_NEAR(front_end.events[0].frequency_hz(), 2386.364, 0.001);
  EXPECT_EQ(front_end.events[0].at, start);
  EXPECT_FALSE(front_end.events[1].sounding);
  EXPECT_EQ(front_end.events[1].at - start, std::chrono::microseconds(2000 * 50));
  EXPECT_EQ(front_end.tone_moments, 1);
}

// Only both bits of port 61h together with a whole count in mode 3 sound; the other bits of the
// port read back as they were written.
TEST_F(SpeakerTest, SoundsOnlyWithGateDataAndAWholeSquareWaveCount) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> writes;
    bool sounding;
    std::uint16_t divisor;
  };
  const std::vector<Case> cases = {
      {"gate only", {{0x43, 0xB6}, {0x42, 0xF4}, {0x42, 0x01}, {0x61, 0x31}}, false, 0},
      {"speaker data only", {{0x43, 0xB6}, {0x42, 0xF4}, {0x42, 0x01}, {0x61, 0x32}}, false, 0},
      {"half a count", {{0x43, 0xB6}, {0x42, 0xF4}, {0x61, 0x33}}, false, 0},
      {"mode 0, not a square wave",
       {{0x43, 0xB0}, {0x42, 0xF4}, {0x42, 0x01}, {0x61, 0x33}},
       false,
       0},
      {"a command for channel 0",
       {{0x43, 0x36}, {0x40, 0x10}, {0x40, 0x00}, {0x61, 0x33}},
       false,
       0},
      {"bits first, then the count",
       {{0x61, 0x33}, {0x43, 0xB6}, {0x42, 0xF4}, {0x42, 0x01}},
       true,
       500},
      {"mode 7 is mode 3", {{0x43, 0xBE}, {0x42, 0xF4}, {0x42, 0x01}, {0x61, 0x33}}, true, 500},
      {"binary-coded decimal", {{0x43, 0xB7}, {0x42, 0x00}, {0x42, 0x05}, {0x61, 0x33}}, true, 500},
      {"low byte only", {{0x43, 0x96}, {0x42, 0x80}, {0x61, 0x33}}, true, 0x80},
      {"count 0 is 65,536", {{0x43, 0xB6}, {0x42, 0x00}, {0x42, 0x00}, {0x61, 0x33}}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpeakerFrontEnd fresh;
    pc::Machine pc(fresh);
    pc.Boot();
    for (const auto& [port, value] : c.writes) pc.Out(port, value);
    EXPECT_EQ(!fresh.events.empty() && fresh.events.back().sounding, c.sounding);
    if (c.sounding) {
      EXPECT_EQ(fresh.events.back().divisor, c.divisor);
    }
    EXPECT_EQ(pc.In(0x61), c.writes.back().first == 0x61 ? c.writes.back().second : 0x33);
  }
}

// A new divisor while the speaker sounds is a change of pitch; a new command byte stops the tone
// until its count is whole.
TEST_F(SpeakerTest, NewCountsChangeThePitch) {
  Out(0x43, 0xB6);
  Out(0x42, 0xF4);
  Out(0x42, 0x01);
  Out(0x61, 0x33);
  Out(0x42, 0xE8);
  Out(0x42, 0x03);
  Out(0x43, 0xB6);
  Out(0x42, 0xD0);
  Out(0x42, 0x07);
  ASSERT_EQ(front_end.events.size(), 4u);
  EXPECT_EQ(front_end.events[1].divisor, 1000);
  EXPECT_TRUE(front_end.events[1].sounding);
  EXPECT_FALSE(front_end.events[2].sounding);
  EXPECT_EQ(front_end.events[3].divisor, 2000);
  EXPECT_TRUE(front_end.events[3].sounding);
}

}  // namespace
