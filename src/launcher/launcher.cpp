#include "launcher/launcher.h"

#include "launcher/hand_off.h"
#include "launcher/picture_show.h"
#include "picture/picture_display.h"
#include "textscreen/screen_records.h"

namespace launcher {

using textscreen::TextLayer;

namespace {

constexpr std::uint8_t kKeyEsc = 0x1B;
constexpr std::uint8_t kFirstPicture = 96;
constexpr std::uint8_t kSecondPicture = 97;
// The game's exit code that asks for the continuation screen.
constexpr std::uint8_t kExitCodeContinued = 1;
// The launcher hands DOS no return code of its own choosing; it ends with 0.
constexpr std::uint8_t kLauncherReturnCode = 0;

}  // namespace

void Run(Launcher& launcher) {
  Start(launcher);
  if (MenuLoop(launcher)) ShowPicturesAndRunGame(launcher);
  ExitLauncher(launcher);
}

void Start(Launcher& launcher) {
  pc::Machine& pc = launcher.pc;
  launcher.state.program_segment_prefix_segment = pc.program_segment_prefix_segment();
  pc.SetVideoMode(pc::VideoMode::Text80x25);
  textscreen::FillTextLayer(pc, TextLayer::Attributes, 0);
  textscreen::WriteScreenRecord(pc, textscreen::TitleAttributeRecord, TextLayer::Attributes);
  textscreen::WriteScreenRecord(pc, textscreen::TitleTextRecord, TextLayer::Characters);
  // The keyboard buffer is not emptied: keys typed while the launcher loaded reach the menu.
}

bool MenuLoop(Launcher& launcher) {
  for (;;) {
    const std::uint8_t k = PollKey(launcher.pc);
    if (k == kKeyEsc) return false;
    if (k == 'a' || k == 'A') {
      launcher.pictures.state.graphics_mode = GraphicsMode::Cga;
      return true;
    }
    if (k == 'b' || k == 'B') {
      launcher.pictures.state.graphics_mode = GraphicsMode::Mcga;
      return true;
    }
  }
}

void ShowPicturesAndRunGame(Launcher& launcher) {
  Beep(launcher.pc);  // the title screen is still on the screen while the tone sounds
  picture::SetGraphicsMode(launcher.pictures);
  ShowPicture(launcher, kFirstPicture);
  FlushTypeAhead(launcher.pc);
  WaitKey(launcher.pc);
  // No key wait: the game finds picture 97 on the screen in the launcher's graphics mode.
  ShowPicture(launcher, kSecondPicture);
  const std::uint8_t c = RunGame(launcher, launcher.state.game_program_name);
  if (c == kExitCodeContinued) ShowContinuationScreen(launcher);
}

std::uint8_t PollKey(pc::Machine& pc) {
  const auto character = pc.DirectConsoleInput();
  if (!character) return 0;
  if (*character != 0) return *character;
  // The first byte of an extended key: the second request delivers its scan code.
  return pc.DirectConsoleInput().value_or(0);
}

void FlushTypeAhead(pc::Machine& pc) {
  pc.DisableInterrupts();
  const std::uint8_t head_low = pc.Peek(pc::kBiosDataSegment, pc::kKeyboardHeadOffset);
  pc.Poke(pc::kBiosDataSegment, pc::kKeyboardTailOffset, head_low);
  pc.EnableInterrupts();
}

void WaitKey(pc::Machine& pc) {
  while (PollKey(pc) == 0) {
  }
}

void ExitLauncher(Launcher& launcher) {
  pc::Machine& pc = launcher.pc;
  pc.SetVideoMode(pc::VideoMode::Text80x25);
  FlushTypeAhead(pc);
  // No fill first: every cell outside the notice keeps attribute 07h from the mode set.
  textscreen::WriteScreenRecord(pc, textscreen::ExitAttributeRecord, TextLayer::Attributes);
  textscreen::WriteScreenRecord(pc, textscreen::ExitTextRecord, TextLayer::Characters);
  pc.Terminate(kLauncherReturnCode);
}

}  // namespace launcher
