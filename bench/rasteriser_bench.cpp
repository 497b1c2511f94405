// The shared rasteriser: one frame of the title screen in text mode (640 x 400 through the
// console font) and one graphics frame of a whole-screen picture in CGA mode 04h and in mode 13h
// (320 x 200), as every front end and snapshot draws them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "frame/console_font.h"
#include "frame/rasteriser.h"
#include "launcher/launcher.h"
#include "launcher/launcher_state.h"
#include "pc/front_end.h"
#include "pc/machine.h"
#include "pc/quiet_front_end.h"

namespace {

host::ConsoleFont Font() {
  const auto path = host::ConsoleFont::DefaultPath();
  return std::filesystem::exists(path) ? host::ConsoleFont::Load(path) : host::ConsoleFont{};
}

void Frame(benchmark::State& state, const pc::Machine& machine) {
  const host::ConsoleFont font = Font();
  for (auto _ : state) {
    host::Image image = host::Rasterise(machine, font);
    benchmark::DoNotOptimize(image.rgb.data());
  }
}

void TitleScreenFrame(benchmark::State& state) {
  pc::QuietFrontEnd front_end;
  pc::Machine machine(front_end);
  machine.Boot();
  launcher::Launcher launcher(machine);
  launcher::Start(launcher);
  Frame(state, machine);
}
BENCHMARK(TitleScreenFrame);

// Every byte of the screen set, so no pixel is a short cut.
void GraphicsFrame(benchmark::State& state) {
  pc::QuietFrontEnd front_end;
  pc::Machine machine(front_end);
  machine.Boot();
  const bool mcga = state.range(0) == 0x13;
  machine.SetVideoMode(mcga ? 0x13 : 0x04);
  const std::uint16_t segment = mcga ? pc::kVgaSegment : pc::kTextSegment;
  const std::uint16_t bytes = mcga ? 64000 : 16384;
  for (std::uint16_t i = 0; i < bytes; ++i) {
    machine.memory().Write8(segment, i, static_cast<std::uint8_t>(i * 7 + i / 320));
  }
  Frame(state, machine);
}
BENCHMARK(GraphicsFrame)->ArgName("mode")->Arg(0x04)->Arg(0x13);

}  // namespace
