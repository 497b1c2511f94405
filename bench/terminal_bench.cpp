// What drawing the screen in a terminal costs: building the cells and the output that brings the
// terminal to them, for a whole screen and for one changed cell.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "host/terminal/cell_grid.h"
#include "host/terminal/cell_painter.h"
#include "platform/machine.h"
#include "platform/quiet_front_end.h"

namespace {

struct Bench {
  pc::QuietFrontEnd front_end;
  pc::Machine machine{front_end};
  explicit Bench(std::uint8_t mode) {
    machine.Boot();
    machine.SetVideoMode(mode);
    std::mt19937 random(1996);
    const std::uint16_t segment = mode == 0x13 ? pc::kVgaSegment : pc::kTextSegment;
    const std::size_t bytes = mode == 0x13   ? pc::kVgaMemoryBytes
                              : mode == 0x04 ? pc::kCgaMemoryBytes
                                             : pc::kTextMemoryBytes;
    for (std::size_t i = 0; i < bytes; ++i) {
      machine.memory().Write8(segment, static_cast<std::uint16_t>(i),
                              static_cast<std::uint8_t>(random()));
    }
  }
};

void FullScreen(benchmark::State& state, std::uint8_t mode, int columns, int rows,
                host::terminal::ColourEncoding encoding) {
  Bench bench(mode);
  host::terminal::CellPainter painter;
  std::size_t bytes = 0;
  for (auto _ : state) {
    painter.Forget();
    const auto grid = host::terminal::ScreenCells(bench.machine, columns, rows);
    const std::string out = painter.Paint(grid, columns, rows, encoding);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["output_bytes"] = static_cast<double>(bytes);
}

void BM_TextScreen16Colours(benchmark::State& state) {
  FullScreen(state, 0x03, 80, 25, host::terminal::ColourEncoding::Ansi16);
}
void BM_TextScreenTrueColour(benchmark::State& state) {
  FullScreen(state, 0x03, 80, 25, host::terminal::ColourEncoding::TrueColour);
}
void BM_Mode13hHalfBlocks80x25(benchmark::State& state) {
  FullScreen(state, 0x13, 80, 25, host::terminal::ColourEncoding::TrueColour);
}
void BM_Mode13hHalfBlocks200x60(benchmark::State& state) {
  FullScreen(state, 0x13, 200, 60, host::terminal::ColourEncoding::TrueColour);
}
void BM_CgaHalfBlocks80x25In256(benchmark::State& state) {
  FullScreen(state, 0x04, 80, 25, host::terminal::ColourEncoding::Ansi256);
}

void BM_TextScreenOneCellChanged(benchmark::State& state) {
  Bench bench(0x03);
  host::terminal::CellPainter painter;
  painter.Paint(host::terminal::TextCells(bench.machine), 80, 25,
                host::terminal::ColourEncoding::Ansi16);
  std::uint8_t character = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    bench.machine.memory().Write8(pc::kTextSegment, 12 * 160 + 40 * 2, ++character);
    const std::string out = painter.Paint(host::terminal::TextCells(bench.machine), 80, 25,
                                          host::terminal::ColourEncoding::Ansi16);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["output_bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_TextScreen16Colours);
BENCHMARK(BM_TextScreenTrueColour);
BENCHMARK(BM_TextScreenOneCellChanged);
BENCHMARK(BM_Mode13hHalfBlocks80x25);
BENCHMARK(BM_Mode13hHalfBlocks200x60);
BENCHMARK(BM_CgaHalfBlocks80x25In256);

}  // namespace
