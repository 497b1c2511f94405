// The hand-off to the game (RunGame) and the continuation screen's key wait, on a model PC
// with a runner that stands in for the host.
#include "launcher/hand_off.h"

#include <gtest/gtest.h>

#include <sstream>

#include "launcher/launcher_state.h"
#include "pc/machine.h"
#include "support/run_program.h"
#include "support/test_front_end.h"

namespace {

class EndingRunner : public pc::ProgramRunner {
 public:
  std::optional<pc::StartFailure> Start(const std::filesystem::path& /*program*/,
                                        std::span<const std::string> /*arguments*/) override {
    return std::nullopt;
  }
  std::optional<pc::ChildExit> WaitForEnd(std::chrono::microseconds /*max_wait*/) override {
    return exit;
  }
  pc::ChildExit exit;
};

// Presses a key while a busy wait runs: one during the continuation's pause.
class PauseKeyFrontEnd : public testing_support::TestFrontEnd {
 public:
  void Spin(const pc::Machine& /*machine*/, std::chrono::microseconds /*modelled*/) override {
    QueueKeyAt(pc::Moment::Call, 0x1C0D);  // Enter, at the next request
  }
};

class HandOffTest : public ::testing::Test {
 protected:
  HandOffTest() {
    testing_support::WriteFileBytes(game_.path() / "zk2.exe", {0xCD, 0x20});
    pc::MachineOptions options;
    options.game_directory = game_.path();
    options.program_runner = &runner_;
    machine_ = std::make_unique<pc::Machine>(front_end_, options);
    machine_->Boot();
    machine_->trace().Attach(&trace_);
    launcher_ = std::make_unique<launcher::Launcher>(*machine_);
    launcher_->state.program_segment_prefix_segment = pc::kLauncherPspSegment;
  }

  testing_support::ScratchDirectory game_;
  EndingRunner runner_;
  PauseKeyFrontEnd front_end_;
  std::unique_ptr<pc::Machine> machine_;
  std::unique_ptr<launcher::Launcher> launcher_;
  std::ostringstream trace_;
};

// The launcher shrinks its block to 8,375 paragraphs, starts the game with a copy of its
// environment, an empty command tail and blank file control blocks, and takes the low byte of
// the return code, whatever the high byte says of how the game ended.
TEST_F(HandOffTest, RunGameHandsDosTheParameterBlock) {
  runner_.exit = {1, pc::ChildEnding::CriticalError, {}};
  const std::uint8_t code = launcher::RunGame(*launcher_, launcher_->state.game_program_name);
  EXPECT_EQ(code, 1);

  const auto& dos = machine_->dos_processes();
  EXPECT_EQ(dos.block_paragraphs, 8375);
  ASSERT_TRUE(dos.last_request.has_value());
  const pc::ExecRequest& request = *dos.last_request;
  EXPECT_EQ(request.name, "zk2.exe");
  EXPECT_EQ(request.environment_segment, 0);
  EXPECT_EQ(request.command_tail, (std::vector<std::uint8_t>{0x00, 0x0D}));
  // A blank file control block: drive 0 (the default), a name and an extension of blanks.
  std::vector<std::uint8_t> blank(16, 0);
  std::fill(blank.begin() + 1, blank.begin() + 12, ' ');
  EXPECT_EQ(request.first_fcb, blank);
  EXPECT_EQ(request.second_fcb, blank);
  EXPECT_NE(trace_.str().find("int21 ah=4a bx=20b7 es=0ff0 -> cf=0\n"), std::string::npos);
  EXPECT_NE(trace_.str().find("int21 ah=4d -> ax=0201\n"), std::string::npos);
}

// A key pressed during the pause is flushed with everything else: the screen waits for a key
// typed after it.
TEST_F(HandOffTest, KeysPressedDuringTheContinuationPauseAreDropped) {
  front_end_.QueueKey(0x3062);  // b, at the key wait
  launcher::ShowContinuationScreen(*launcher_);
  EXPECT_EQ(front_end_.key_waits(), 1);
  EXPECT_NE(trace_.str().find("spin 1000\n"), std::string::npos);
  EXPECT_NE(trace_.str().find("int21 ah=06 dl=ff -> zf=0 al=62\n"), std::string::npos);
  EXPECT_EQ(trace_.str().find("al=0d"), std::string::npos) << "Enter came during the pause";
  EXPECT_TRUE(machine_->keyboard().Empty());
}

}  // namespace
