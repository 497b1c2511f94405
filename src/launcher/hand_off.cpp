#include "launcher/hand_off.h"

#include <array>

#include "launcher/launcher.h"
#include "textscreen/screen_records.h"

namespace launcher {

using textscreen::TextLayer;

namespace {

constexpr std::uint16_t kBeepDivisor = 500;
constexpr std::uint16_t kBeepDuration = 1000;
// What the launcher holds as DOS loads it, with 112 bytes to spare: 134,000 bytes.
constexpr std::uint16_t kLauncherMemoryParagraphs = 0x20B7;
constexpr std::uint32_t kContinuationPauseTurns = 1000;

// Timer channel 2, low byte then high byte, mode 3 (square wave), binary counting.
constexpr std::uint8_t kChannel2SquareWave = 0xB6;
constexpr std::uint8_t kSpeakerOn = 0x03;  // gate of channel 2, speaker data
constexpr std::uint8_t kSpeakerOff = 0xFC;

// The game gets no arguments: an empty command tail and blank file control blocks.
constexpr std::array<std::uint8_t, 2> kEmptyCommandTail = {0x00, 0x0D};
constexpr std::array<std::uint8_t, 16> kBlankFcb = {0x00, ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                                    ' ',  ' ', ' ', ' ', 0,   0,   0,   0};

}  // namespace

void Beep(pc::Machine& pc) {
  PlayTone(pc, kBeepDivisor, kBeepDuration);
}

void PlayTone(pc::Machine& pc, std::uint16_t divisor, std::uint16_t duration) {
  pc.Out(pc::kTimerCommandPort, kChannel2SquareWave);
  pc.Out(pc::kTimerChannel2Port, static_cast<std::uint8_t>(divisor));
  pc.Out(pc::kTimerChannel2Port, static_cast<std::uint8_t>(divisor >> 8));
  // The other bits of port 61h go back as they were read, here and when the tone ends.
  pc.Out(pc::kSystemControlPort,
         static_cast<std::uint8_t>(pc.In(pc::kSystemControlPort) | kSpeakerOn));
  // No clock is read: the tone lasts as long as the turns take.
  pc.Spin(static_cast<std::uint16_t>(2 * duration));
  pc.Out(pc::kSystemControlPort,
         static_cast<std::uint8_t>(pc.In(pc::kSystemControlPort) & kSpeakerOff));
}

std::uint8_t RunGame(Launcher& launcher, std::span<const char> name) {
  pc::Machine& pc = launcher.pc;
  // Neither request is tested: a game that did not start leaves a return code as one that ran.
  pc.ResizeMemoryBlock(launcher.state.program_segment_prefix_segment, kLauncherMemoryParagraphs);
  const pc::ExecParameterBlock block{0, kEmptyCommandTail, kBlankFcb, kBlankFcb};
  pc.LoadAndExecute(name, block);
  return static_cast<std::uint8_t>(pc.ChildReturnCode());
}

void ShowContinuationScreen(Launcher& launcher) {
  pc::Machine& pc = launcher.pc;
  pc.SetVideoMode(pc::VideoMode::Text80x25);
  textscreen::FillTextLayer(pc, TextLayer::Attributes, 0);
  textscreen::WriteScreenRecord(pc, textscreen::ContinuationAttributeRecord, TextLayer::Attributes);
  textscreen::WriteScreenRecord(pc, textscreen::ContinuationTextRecord, TextLayer::Characters);
  pc.Spin(kContinuationPauseTurns);
  FlushTypeAhead(pc);
  WaitKey(pc);
}

}  // namespace launcher
