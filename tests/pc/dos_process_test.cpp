// The model's DOS process services: the launcher's memory block (4Ah), load and execute (4Bh)
// over a program runner, and the child's return code (4Dh).
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "support/run_program.h"
#include "support/test_front_end.h"

namespace {

using testing_support::ScratchDirectory;
using testing_support::WriteFileBytes;

constexpr std::array<std::uint8_t, 2> kEmptyTail = {0x00, 0x0D};
constexpr std::array<std::uint8_t, 16> kBlankFcb = {0,   ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                                    ' ', ' ', ' ', ' ', 0,   0,   0,   0};
// What DOS hands the launcher: from its program segment prefix to the top of 640 KB.
constexpr std::uint16_t kWholeBlock = 0xA000 - pc::kLauncherPspSegment;

// A runner that records what it is asked and ends the program as the test says.
class FakeRunner : public pc::ProgramRunner {
 public:
  std::optional<pc::StartFailure> Start(const std::filesystem::path& program,
                                        std::span<const std::string> words) override {
    started.push_back(program);
    arguments.assign(words.begin(), words.end());
    return failure;
  }
  std::optional<pc::ChildExit> WaitForEnd(std::chrono::microseconds /*max_wait*/) override {
    if (--polls_left > 0) return std::nullopt;
    return exit;
  }
  std::vector<std::filesystem::path> started;
  std::vector<std::string> arguments;
  std::optional<pc::StartFailure> failure;
  pc::ChildExit exit;
  int polls_left = 3;
};

// Counts the hand-over of the keyboard around the child.
class HandOverFrontEnd : public testing_support::TestFrontEnd {
 public:
  void ChildStarting(const pc::Machine& /*machine*/) override { log += "starting;"; }
  void ChildEnded(const pc::Machine& /*machine*/) override { log += "ended;"; }
  void TakeInput(const pc::Machine& machine, pc::Moment moment, std::chrono::microseconds max_wait,
                 std::vector<std::uint16_t>& keys) override {
    if (moment == pc::Moment::Game) log += "game;";
    TestFrontEnd::TakeInput(machine, moment, max_wait, keys);
  }
  std::string log;
};

class DosProcessTest : public ::testing::Test {
 protected:
  DosProcessTest() {
    pc::MachineOptions options;
    options.game_directory = game_.path();
    options.program_runner = &runner_;
    machine_ = std::make_unique<pc::Machine>(front_end_, options);
    machine_->Boot();
    machine_->trace().Attach(&trace_);
  }
  pc::Machine& machine() { return *machine_; }
  pc::DosResult Exec(const std::string& name = "zk2.exe") {
    return machine().LoadAndExecute(std::span(name.c_str(), name.size() + 1),
                                    {0, kEmptyTail, kBlankFcb, kBlankFcb});
  }
  void PutGame(const std::string& name = "zk2.exe") {
    WriteFileBytes(game_.path() / name, {0xCD, 0x20});
  }

  ScratchDirectory game_;
  FakeRunner runner_;
  HandOverFrontEnd front_end_;
  std::unique_ptr<pc::Machine> machine_;
  std::ostringstream trace_;
};

TEST_F(DosProcessTest, ResizeAnswersAsDosDoes) {
  struct Case {
    std::uint16_t segment, paragraphs;
    pc::DosResult answer;
  };
  const Case cases[] = {
      {pc::kLauncherPspSegment, 0x20B7, {false, 0, 0x20B7}},
      {pc::kLauncherPspSegment, kWholeBlock, {false, 0, kWholeBlock}},
      {pc::kLauncherPspSegment, 0xFFFF, {true, 0x0008, kWholeBlock}},  // BX: the most it can have
      {0x1000, 0x20B7, {true, 0x0009, 0}},                             // not a block's segment
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.segment);
    const pc::DosResult answer = machine().ResizeMemoryBlock(c.segment, c.paragraphs);
    EXPECT_EQ(answer.carry, c.answer.carry);
    EXPECT_EQ(answer.ax, c.answer.ax);
    EXPECT_EQ(answer.bx, c.answer.bx);
  }
  EXPECT_NE(trace_.str().find("int21 ah=4a bx=20b7 es=0ff0 -> cf=0\n"), std::string::npos);
}

// Without the resize the launcher holds all the memory: the game cannot be loaded, and the
// return code is still asked for, as after a game that ended with 0.
TEST_F(DosProcessTest, NoRoomForTheGameWithoutTheResize) {
  PutGame();
  const pc::DosResult answer = Exec();
  EXPECT_TRUE(answer.carry);
  EXPECT_EQ(answer.ax, 0x0008);
  EXPECT_TRUE(runner_.started.empty());
  ASSERT_EQ(front_end_.notices().size(), 1u);
  EXPECT_NE(front_end_.notices()[0].find("not enough memory"), std::string::npos);
  EXPECT_EQ(machine().ChildReturnCode(), 0x0000);
}

// The game runs between the hand-over and the taking back of the keyboard, the front end is
// asked for keys meanwhile, and the return code tells the exit code and how the game ended,
// once.
TEST_F(DosProcessTest, RunsTheGameFoundWithoutRegardToCase) {
  PutGame("ZK2.EXE");
  machine().ResizeMemoryBlock(pc::kLauncherPspSegment, 0x20B7);
  runner_.exit = {0x2A, pc::ChildEnding::CtrlC, {}};
  front_end_.QueueKeyAt(pc::Moment::Game, 0x1E61);

  const pc::DosResult answer = Exec();
  EXPECT_FALSE(answer.carry);
  ASSERT_EQ(runner_.started.size(), 1u);
#ifdef _WIN32
  // The folder itself answers to any case there: the same file, however it is spelt.
  EXPECT_TRUE(std::filesystem::equivalent(runner_.started[0], game_.path() / "ZK2.EXE"));
#else
  EXPECT_EQ(runner_.started[0], game_.path() / "ZK2.EXE");
#endif
  EXPECT_TRUE(runner_.arguments.empty());
  EXPECT_EQ(front_end_.log, "starting;game;game;game;ended;");
  EXPECT_EQ(machine().keyboard().Count(), 1) << "a key typed during the game waits in the buffer";
  EXPECT_EQ(machine().ChildReturnCode(), 0x012A);
  EXPECT_EQ(machine().ChildReturnCode(), 0x0000);
  EXPECT_NE(
      trace_.str().find("int21 ah=4b al=00 name=\"zk2.exe\" -> cf=0\nint21 ah=4d -> ax=012a\n"),
      std::string::npos)
      << trace_.str();
}

TEST_F(DosProcessTest, AGameThatCannotStartIsTold) {
  machine().ResizeMemoryBlock(pc::kLauncherPspSegment, 0x20B7);
  pc::DosResult answer = Exec();
  EXPECT_EQ(answer.ax, 0x0002);
  EXPECT_TRUE(runner_.started.empty());

  PutGame();
  runner_.failure = pc::StartFailure{pc::DosError::AccessDenied, "no execute permission"};
  answer = Exec();
  EXPECT_TRUE(answer.carry);
  EXPECT_EQ(answer.ax, 0x0005);
  EXPECT_EQ(front_end_.log, "starting;ended;");
  ASSERT_EQ(front_end_.notices().size(), 2u);
  EXPECT_NE(front_end_.notices()[0].find("no file zk2.exe"), std::string::npos);
  EXPECT_NE(front_end_.notices()[1].find("no execute permission"), std::string::npos);
  EXPECT_EQ(machine().ChildReturnCode(), 0x0000);
}

}  // namespace
