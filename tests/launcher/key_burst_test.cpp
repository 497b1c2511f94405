// Ten thousand keys in one burst: the BIOS buffer keeps fifteen, drops the rest, and the
// launcher's sequence goes on as with a few keys.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "launcher/launcher.h"
#include "support/test_front_end.h"

namespace {

using testing_support::TestMachine;

constexpr int kBurst = 10000;

std::uint16_t Letter(int i) {
  return static_cast<std::uint16_t>(0x1E00 | ('a' + i % 26));
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The menu's b is typed ahead; the burst arrives at the key wait after picture 96. The wait takes
// one key, the flush before the exit screen drops the fourteen others, and the run ends there.
TEST(KeyBurst, AtTheKeyWaitAfterThePicture) {
  TestMachine t;
  std::ostringstream trace;
  t.machine.trace().Attach(&trace);
  t.machine.PressKey(0x3062);  // typed while the launcher loaded
  for (int i = 0; i < kBurst; ++i) t.front_end.QueueKeyAt(pc::Moment::KeyWait, Letter(i));
  launcher::Launcher launcher(t.machine);
  EXPECT_THROW(launcher::Run(launcher), pc::Terminated);

  EXPECT_EQ(t.front_end.key_waits(), 0) << "a wait that the burst did not answer";
  EXPECT_EQ(Count(trace.str(), "int21 ah=06 dl=ff -> zf=0"), 2) << "b, then one key of the burst";
  EXPECT_NE(trace.str().find("int21 ah=06 dl=ff -> zf=0 al=61"), std::string::npos);
  EXPECT_EQ(launcher.pictures.state.graphics_mode, launcher::GraphicsMode::Mcga);
  EXPECT_TRUE(t.machine.keyboard().Empty());
}

TEST(KeyBurst, WhileInterruptsAreDisabledTheFirstFifteenAreKept) {
  TestMachine t;
  t.front_end.set_stop_when_out_of_keys(false);
  t.machine.DisableInterrupts();
  for (int i = 0; i < kBurst; ++i) t.machine.PressKey(Letter(i));
  EXPECT_TRUE(t.machine.keyboard().Empty());
  t.machine.EnableInterrupts();
  ASSERT_EQ(t.machine.keyboard().Count(), 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(launcher::PollKey(t.machine), 'a' + i);
  EXPECT_EQ(launcher::PollKey(t.machine), 0);
  // Nothing of the burst is left waiting for the next enable.
  t.machine.DisableInterrupts();
  t.machine.EnableInterrupts();
  EXPECT_TRUE(t.machine.keyboard().Empty());
}

}  // namespace
