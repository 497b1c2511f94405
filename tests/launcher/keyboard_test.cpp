// The launcher's keyboard routines on the model PC: what PollKey delivers for each kind of BIOS
// keyboard word, the menu's choices, type-ahead, and FlushTypeAhead with the interrupt flag.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "launcher/launcher.h"
#include "support/test_front_end.h"

namespace {

using launcher::GraphicsMode;
using testing_support::TestMachine;

// Pairs one BIOS keyboard word with the byte a poll must give for it. The high byte of the word is
// the scan code and the low byte the character, so 0x1E61 is scan code 1E with character 61, an a.
struct PollCase {
  const char* what;
  std::uint16_t word;
  std::uint8_t expected;
};

class PollKeyDelivers : public ::testing::TestWithParam<PollCase> {};

TEST_P(PollKeyDelivers, TheCharacterOrTheScanCodeOfAnExtendedKey) {
  TestMachine t;
  t.front_end.set_stop_when_out_of_keys(false);
  t.machine.PressKey(GetParam().word);
  EXPECT_EQ(launcher::PollKey(t.machine), GetParam().expected);
  // One poll takes the whole key: nothing is left for the next.
  EXPECT_TRUE(t.machine.keyboard().Empty());
}

// A low byte of 00 or E0 marks an extended key, and the scan code is delivered instead: 0x4100
// gives 41 and 0x47E0 gives 47. F7 and a capital A are therefore the same to a caller. A result of
// 0 can also come from a key that was taken, as in the last two cases.
INSTANTIATE_TEST_SUITE_P(
    Keys, PollKeyDelivers,
    ::testing::Values(PollCase{"a", 0x1E61, 0x61}, PollCase{"A", 0x1E41, 0x41},
                      PollCase{"ESC", 0x011B, 0x1B}, PollCase{"Ctrl+C", 0x2E03, 0x03},
                      PollCase{"F7", 0x4100, 0x41}, PollCase{"F8", 0x4200, 0x42},
                      PollCase{"Ctrl+F4", 0x6100, 0x61}, PollCase{"Ctrl+F5", 0x6200, 0x62},
                      PollCase{"grey Home", 0x47E0, 0x47},
                      PollCase{"extended key with second byte 0", 0x0000, 0x00},
                      PollCase{"F11, never handed over", 0x8500, 0x00}),
    [](const auto& test) {
      std::string name;
      // Test names may hold only letters, digits and underscores, so Ctrl+C becomes Ctrl_C; two
      // cases must not end up with the same name.
      for (const char c : std::string(test.param.what)) name += std::isalnum(c) ? c : '_';
      return name;
    });

TEST(PollKey, ReturnsZeroAtOnceWhenNoKeyIsWaiting) {
  TestMachine t;
  t.front_end.set_stop_when_out_of_keys(false);
  EXPECT_EQ(launcher::PollKey(t.machine), 0);
}

struct MenuCase {
  const char* what;
  // Handed over in this order; the last one has to end the loop.
  std::vector<std::uint16_t> keys;
  bool goes_on;
  // Stays None when the menu is left without a choice.
  GraphicsMode mode;
};

class Menu : public ::testing::TestWithParam<MenuCase> {};

TEST_P(Menu, StoresTheChosenModeOrLeavesOnEsc) {
  TestMachine t;
  for (const std::uint16_t key : GetParam().keys) t.front_end.QueueKey(key);
  auto l = std::make_unique<launcher::Launcher>(t.machine);
  launcher::Start(*l);
  EXPECT_EQ(launcher::MenuLoop(*l), GetParam().goes_on);
  EXPECT_EQ(l->pictures.state.graphics_mode, GetParam().mode);
}

// The function keys choose through their scan codes: F7 polls as 41, the letter A, and Ctrl+F5 as
// 62, the letter b. In the last case 0x3F00 polls as 3F, which is no choice, and the closing b
// ends the loop.
INSTANTIATE_TEST_SUITE_P(
    Keys, Menu,
    ::testing::Values(MenuCase{"a", {0x1E61}, true, GraphicsMode::Cga},
                      MenuCase{"B", {0x3042}, true, GraphicsMode::Mcga},
                      MenuCase{"F7", {0x4100}, true, GraphicsMode::Cga},
                      MenuCase{"F8", {0x4200}, true, GraphicsMode::Mcga},
                      MenuCase{"CtrlF4", {0x6100}, true, GraphicsMode::Cga},
                      MenuCase{"CtrlF5", {0x6200}, true, GraphicsMode::Mcga},
                      MenuCase{"Esc", {0x011B}, false, GraphicsMode::None},
                      // Ctrl+C, other keys and a zero second byte are passed over without effect.
                      MenuCase{"OthersIgnored",
                               {0x2E03, 0x1C0D, 0x0000, 0x3F00, 0x3062},
                               true,
                               GraphicsMode::Mcga}),
    [](const auto& test) { return std::string(test.param.what); });

TEST(Menu, ReadsAKeyTypedBeforeTheTitleScreenAtItsFirstPoll) {
  TestMachine t;
  t.front_end.QueueKeyAt(pc::Moment::Call, 0x3062);  // b, typed while the launcher starts
  auto l = std::make_unique<launcher::Launcher>(t.machine);
  launcher::Start(*l);
  EXPECT_TRUE(launcher::MenuLoop(*l));
  EXPECT_EQ(l->pictures.state.graphics_mode, GraphicsMode::Mcga);
  // No wait took place, so b came out of the buffer; a flush ahead of the first poll would have
  // lost it.
  EXPECT_EQ(t.front_end.key_waits(), 0);
}

TEST(WaitKey, TakesCtrlCAsAKey) {
  TestMachine t;
  t.front_end.QueueKey(0x2E03);
  launcher::WaitKey(t.machine);  // a wait with no key would end the test with HostStop
  // A single wait shows that Ctrl+C ended it, though the menu passes the same key over.
  EXPECT_EQ(t.front_end.key_waits(), 1);
}

TEST(FlushTypeAhead, DropsEveryKeyTypedSoFar) {
  TestMachine t;
  t.front_end.set_stop_when_out_of_keys(false);
  // Move the ring's pointers on first, so the flush works on a wrapped-around buffer too.
  for (int i = 0; i < 14; ++i) t.machine.PressKey(0x1E61);
  // Each of these keys polls as 61, so a 0 here can only mean that the buffer is empty.
  while (launcher::PollKey(t.machine) != 0) {
  }
  // The ring has sixteen slots. With both pointers moved on by fourteen, three more keys run past
  // its last slot and back to its start.
  for (const std::uint16_t key : std::initializer_list<std::uint16_t>{0x1E61, 0x3062, 0x011B})
    t.machine.PressKey(key);
  launcher::FlushTypeAhead(t.machine);
  EXPECT_TRUE(t.machine.keyboard().Empty());
  // If the flush left interrupts disabled, the next key would be held back and the poll below
  // would give 0.
  EXPECT_TRUE(t.machine.interrupts_enabled());
  t.machine.PressKey(0x1E41);
  EXPECT_EQ(launcher::PollKey(t.machine), 0x41);
}

// Compares the BIOS data bytes, not just emptiness: head and tail pointers that moved on together
// would still read as empty, but fail here.
TEST(FlushTypeAhead, OnAnEmptyBufferChangesNothing) {
  TestMachine t;
  const auto view = t.machine.memory().View(pc::kBiosDataSegment, 0, 256);
  const std::vector<std::uint8_t> before(view.begin(), view.end());
  launcher::FlushTypeAhead(t.machine);
  const auto after = t.machine.memory().View(pc::kBiosDataSegment, 0, 256);
  EXPECT_EQ(std::vector<std::uint8_t>(after.begin(), after.end()), before);
}

TEST(KeyboardInterrupt, KeysArrivingWhileInterruptsAreDisabledWaitUntilTheyAreEnabled) {
  TestMachine t;
  t.machine.DisableInterrupts();
  t.machine.PressKey(0x1E61);
  EXPECT_TRUE(t.machine.keyboard().Empty());
  t.machine.EnableInterrupts();
  EXPECT_EQ(t.machine.keyboard().Count(), 1);
}

// One of the sixteen slots stays free, since a completely filled ring would look the same as an
// empty one. Of the keys 41 to 54, those up to 4F are kept and the five newest are lost.
TEST(KeyboardInterrupt, AFullBufferHoldsFifteenKeysAndDropsTheRest) {
  TestMachine t;
  t.front_end.set_stop_when_out_of_keys(false);
  for (int i = 0; i < 20; ++i) t.machine.PressKey(static_cast<std::uint16_t>(0x1E00 | (0x41 + i)));
  EXPECT_EQ(t.machine.keyboard().Count(), 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(launcher::PollKey(t.machine), 0x41 + i);
  EXPECT_EQ(launcher::PollKey(t.machine), 0);
}

}  // namespace
