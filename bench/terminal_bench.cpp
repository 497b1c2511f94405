// What drawing the screen in a terminal costs: building the cells and the output that brings the
// terminal to them, for a whole text screen and for one changed cell, and a whole picture in
// each kind of terminal graphics.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "frame/cell_grid.h"
#include "frame/cell_painter.h"
#include "frame/console_font.h"
#include "front_ends/terminal/picture_output.h"
#include "launcher/launcher_state.h"
#include "launcher/picture_show.h"
#include "pc/machine.h"
#include "pc/quiet_front_end.h"
#include "picture/picture_display.h"

namespace {

// A booted machine in the given mode with its screen memory full of noise. Members are built in
// the order they are declared, so front_end has to stay above machine, which is constructed from
// it.
struct Bench {
  pc::QuietFrontEnd front_end;
  pc::Machine machine{front_end};
  explicit Bench(std::uint8_t mode) {
    machine.Boot();
    machine.SetVideoMode(mode);
    // The seed is fixed and the standard defines mt19937's sequence, so every run draws the same
    // noise and its output_bytes can be compared with another run's.
    std::mt19937 random(1996);
    const std::uint16_t segment = mode == 0x13 ? pc::kVgaSegment : pc::kTextSegment;
    const std::size_t bytes = mode == 0x13   ? pc::kVgaMemoryBytes
                              : mode == 0x04 ? pc::kCgaMemoryBytes
                                             : pc::kTextMemoryBytes;
    // The counter is wider than the 16-bit offset it is cast to, so the loop would still end at a
    // count of 65536, which a 16-bit counter can never reach.
    for (std::size_t i = 0; i < bytes; ++i) {
      machine.memory().Write8(segment, static_cast<std::uint16_t>(i),
                              static_cast<std::uint8_t>(random()));
    }
  }
};

// Times building the cells and painting them together, with the machine's memory left unchanged
// between passes.
void FullScreen(benchmark::State& state, std::uint8_t mode, int columns, int rows,
                host::ColourEncoding encoding) {
  Bench bench(mode);
  host::CellPainter painter;
  std::size_t bytes = 0;
  for (auto _ : state) {
    // The painter outlives the pass and the screen never changes, so it must drop what it knows of
    // the last one for each pass to cost a whole screen.
    painter.Forget();
    const auto grid = host::TextCells(bench.machine);
    const std::string out = painter.Paint(grid, columns, rows, encoding);
    // Assigned, not added up: the counter reports the bytes of one screen, whatever number of
    // passes the library chooses.
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["output_bytes"] = static_cast<double>(bytes);
}

// The demo's picture 96 as the launcher shows it (a black screen where the demo has not been
// built), else random bytes.
host::Image Frame(std::uint8_t mode, bool demo) {
  if (!demo) {
    Bench bench(mode);
    return host::Rasterise(bench.machine, host::ConsoleFont{});
  }
  pc::QuietFrontEnd front_end;
  pc::MachineOptions options;
  options.game_directory = LAUNCHER_DEMO_DIR;
  pc::Machine machine(front_end, options);
  machine.Boot();
  launcher::Launcher launcher(machine);
  // The mode goes into the state first, because SetGraphicsMode is handed only the pictures and no
  // mode; the picture is shown last, once the machine is in that mode.
  launcher.pictures.state.graphics_mode =
      mode == 0x13 ? launcher::GraphicsMode::Mcga : launcher::GraphicsMode::Cga;
  picture::SetGraphicsMode(launcher.pictures);
  launcher::ShowPicture(launcher, 96);
  return host::Rasterise(machine, host::ConsoleFont{});
}

// A whole picture: the rasteriser's frame and libchafa's output for it, in a terminal of
// `columns` x `rows` cells of 10 x 20 pixels.
void Picture(benchmark::State& state, std::uint8_t mode, bool demo,
             host::terminal::Graphics graphics, host::ColourEncoding encoding, int columns,
             int rows) {
  // Rasterised once, ahead of the loop, so the time is that of Draw alone.
  const host::Image frame = Frame(mode, demo);
  host::terminal::PictureOutput output(graphics, encoding);
  // At 10 x 20 pixels a cell, 80 x 25 cells make an area of 800 x 500 pixels, and 200 x 60 cells
  // one of 2000 x 1200.
  const auto place = host::terminal::PlacePicture(graphics, columns, rows, {10, 20});
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto pieces = output.Draw(frame, place);
    // Draw returns its output in pieces that are summed here, so the sum starts again in each
    // pass; otherwise it would grow with the number of passes.
    bytes = 0;
    for (const std::string& piece : pieces) bytes += piece.size();
    benchmark::DoNotOptimize(pieces.data());
  }
  state.counters["output_bytes"] = static_cast<double>(bytes);
}

// The same in cell symbols in colours of the picture's own, set in the slots of a terminal's
// palette of 256 (which the terminal reported); every picture takes them anew.
void PictureInOwnColours(benchmark::State& state, std::uint8_t mode, bool demo,
                         host::ColourEncoding encoding, int columns, int rows) {
  const host::Image frame = Frame(mode, demo);
  // One reply for each slot from 0 to 255, all of them black, in X11's rgb: notation with four hex
  // digits a channel.
  const std::vector<std::string> reported(256, "rgb:0000/0000/0000");
  host::terminal::PictureOutput output(host::terminal::Graphics::Symbols, encoding,
                                       host::terminal::SymbolSet::BlockElements,
                                       host::terminal::SlotsFor(encoding, reported));
  const auto place =
      host::terminal::PlacePicture(host::terminal::Graphics::Symbols, columns, rows, {10, 20});
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto pieces = output.Draw(frame, place);
    // This assignment restarts the count for the pass, so it has to come before the additions: the
    // total is the palette change, the pieces and the return of the palette.
    bytes = output.TakePaletteChange().size();
    for (const std::string& piece : pieces) bytes += piece.size();
    // Giving the palette back is inside the timed loop, so its cost is part of the result and the
    // next pass has to take its slots again.
    bytes += output.GivePaletteBack().size();
    benchmark::DoNotOptimize(pieces.data());
  }
  state.counters["output_bytes"] = static_cast<double>(bytes);
}

// Differs from the true colour benchmark below only in the encoding; both paint the same noise, so
// the gap between them is the encoding's cost.
void BM_TextScreen16Colours(benchmark::State& state) {
  FullScreen(state, 0x03, 80, 25, host::ColourEncoding::Ansi16);
}
void BM_TextScreenTrueColour(benchmark::State& state) {
  FullScreen(state, 0x03, 80, 25, host::ColourEncoding::TrueColour);
}

using host::ColourEncoding;
using host::terminal::Graphics;
constexpr bool kDemo = true, kNoise = false;
// The name after Picture labels the case, and the arguments after it follow `state` into the
// function. The first four cases vary only the encoding, so they can be compared directly.
BENCHMARK_CAPTURE(Picture, mcga96_symbols_24bit, 0x13, kDemo, Graphics::Symbols,
                  ColourEncoding::TrueColour, 80, 25);
BENCHMARK_CAPTURE(Picture, mcga96_symbols_256, 0x13, kDemo, Graphics::Symbols,
                  ColourEncoding::Ansi256, 80, 25);
BENCHMARK_CAPTURE(Picture, mcga96_symbols_16, 0x13, kDemo, Graphics::Symbols,
                  ColourEncoding::Ansi16, 80, 25);
BENCHMARK_CAPTURE(Picture, mcga96_symbols_8, 0x13, kDemo, Graphics::Symbols, ColourEncoding::Ansi8,
                  80, 25);
BENCHMARK_CAPTURE(Picture, cga96_symbols_256, 0x04, kDemo, Graphics::Symbols,
                  ColourEncoding::Ansi256, 80, 25);
// The first case again with 12000 cells in place of 2000, six times as many, to show how the cost
// grows with the terminal's size.
BENCHMARK_CAPTURE(Picture, mcga96_symbols_24bit_200x60, 0x13, kDemo, Graphics::Symbols,
                  ColourEncoding::TrueColour, 200, 60);
BENCHMARK_CAPTURE(Picture, mcga96_sixel, 0x13, kDemo, Graphics::Sixel, ColourEncoding::TrueColour,
                  80, 25);
BENCHMARK_CAPTURE(Picture, cga96_sixel, 0x04, kDemo, Graphics::Sixel, ColourEncoding::TrueColour,
                  80, 25);
BENCHMARK_CAPTURE(Picture, mcga96_kitty, 0x13, kDemo, Graphics::Kitty, ColourEncoding::TrueColour,
                  80, 25);
// The noise cases repeat mcga96_sixel and mcga96_symbols_256 with only the picture exchanged, so
// they show what its content costs.
BENCHMARK_CAPTURE(Picture, noise_sixel, 0x13, kNoise, Graphics::Sixel, ColourEncoding::TrueColour,
                  80, 25);
BENCHMARK_CAPTURE(Picture, noise_symbols_256, 0x13, kNoise, Graphics::Symbols,
                  ColourEncoding::Ansi256, 80, 25);
BENCHMARK_CAPTURE(PictureInOwnColours, mcga96_symbols_256_own, 0x13, kDemo, ColourEncoding::Ansi256,
                  80, 25);
BENCHMARK_CAPTURE(PictureInOwnColours, mcga96_symbols_16_own, 0x13, kDemo, ColourEncoding::Ansi16,
                  80, 25);
BENCHMARK_CAPTURE(PictureInOwnColours, cga96_symbols_16_own, 0x04, kDemo, ColourEncoding::Ansi16,
                  80, 25);
BENCHMARK_CAPTURE(PictureInOwnColours, noise_symbols_256_own, 0x13, kNoise, ColourEncoding::Ansi256,
                  80, 25);

// Unlike FullScreen, this never calls Forget: the painter's memory of the previous screen is what
// lets it write only the difference.
void BM_TextScreenOneCellChanged(benchmark::State& state) {
  Bench bench(0x03);
  host::CellPainter painter;
  // Paints the whole screen once outside the timing and drops the output, so that the first timed
  // pass already has a screen to compare with.
  painter.Paint(host::TextCells(bench.machine), 80, 25, host::ColourEncoding::Ansi16);
  std::uint8_t character = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    // A row is 80 cells of two bytes, so this is offset 2000: row 12, column 40, the character
    // byte, with the attribute after it left alone. The counter wraps from 255 to 0, so each pass
    // writes a different byte from the one before.
    bench.machine.memory().Write8(pc::kTextSegment, 12 * 160 + 40 * 2, ++character);
    const std::string out =
        painter.Paint(host::TextCells(bench.machine), 80, 25, host::ColourEncoding::Ansi16);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["output_bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_TextScreen16Colours);
BENCHMARK(BM_TextScreenTrueColour);
BENCHMARK(BM_TextScreenOneCellChanged);

}  // namespace
