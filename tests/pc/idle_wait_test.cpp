// How long the model lets the front end wait when a console request finds no key: briefly after
// anything the launcher did, and until input when it polls an empty keyboard again with nothing
// done in between. The keys still reach the poll that waited for them, in order.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "support/test_front_end.h"

namespace {

using std::chrono::microseconds;

constexpr microseconds kBrief{4000};
constexpr microseconds kLong = pc::kWaitForInput;

// Keeps the wait each empty poll was offered; the queued keys come as TestFrontEnd presses them.
class WaitFrontEnd : public testing_support::TestFrontEnd {
 public:
  void TakeInput(const pc::Machine& machine, pc::Moment moment, microseconds max_wait,
                 std::vector<std::uint16_t>& keys) override {
    if (moment == pc::Moment::KeyWait) waits.push_back(max_wait);
    TestFrontEnd::TakeInput(machine, moment, max_wait, keys);
  }
  std::vector<microseconds> waits;
};

struct Between {
  std::string name;
  std::function<void(pc::Machine&)> request;  // what the launcher does between two empty polls
  microseconds second_wait;
};

class IdleWaitTest : public ::testing::TestWithParam<Between> {};

TEST_P(IdleWaitTest, TheSecondEmptyPollWaitsLongOnlyWhenNothingHappenedBetween) {
  WaitFrontEnd front_end;
  front_end.set_stop_when_out_of_keys(false);
  pc::MachineOptions options;
  options.idle_wait = kBrief;
  pc::Machine machine(front_end, options);
  machine.Boot();

  EXPECT_FALSE(machine.DirectConsoleInput());
  GetParam().request(machine);
  EXPECT_FALSE(machine.DirectConsoleInput());
  EXPECT_FALSE(machine.DirectConsoleInput());
  // The first poll after a start waits briefly; the third follows the second with nothing between.
  EXPECT_EQ(front_end.waits, (std::vector<microseconds>{kBrief, GetParam().second_wait, kLong}));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, IdleWaitTest,
    ::testing::Values(
        Between{"Nothing", [](pc::Machine&) {}, kLong},
        Between{"TextMemoryWritten",
                [](pc::Machine& pc) { pc.memory().Write8(pc::kTextSegment, 1, 0x1E); }, kBrief},
        Between{"BiosDataRead",
                [](pc::Machine& pc) { pc.Peek(pc::kBiosDataSegment, pc::kKeyboardHeadOffset); },
                kBrief},
        Between{"InterruptsOffAndOn",
                [](pc::Machine& pc) {
                  pc.DisableInterrupts();
                  pc.EnableInterrupts();
                },
                kBrief},
        Between{"CursorSet", [](pc::Machine& pc) { pc.SetCursorType(0x20, 0x00); }, kBrief},
        Between{"BusyWait", [](pc::Machine& pc) { pc.Spin(1); }, kBrief}),
    [](const ::testing::TestParamInfo<Between>& row) { return row.param.name; });

// Keys that end a long wait are the ones that poll returns, in the order they were typed; the
// poll after a key is a first empty one again.
TEST(IdleWaitKeys, ALongWaitEndsWithItsKeysInOrder) {
  WaitFrontEnd front_end;
  front_end.set_stop_when_out_of_keys(false);
  pc::MachineOptions options;
  options.idle_wait = kBrief;
  pc::Machine machine(front_end, options);
  machine.Boot();

  EXPECT_FALSE(machine.DirectConsoleInput());
  front_end.QueueKey(0x1E61);  // a
  EXPECT_EQ(machine.DirectConsoleInput(), 'a');
  front_end.QueueKey(0x3062);  // b
  EXPECT_EQ(machine.DirectConsoleInput(), 'b');
  EXPECT_FALSE(machine.DirectConsoleInput());
  EXPECT_FALSE(machine.DirectConsoleInput());
  EXPECT_EQ(front_end.waits, (std::vector<microseconds>{kBrief, kLong, kBrief, kBrief, kLong}));
}

}  // namespace
