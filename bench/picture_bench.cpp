// The cost of loading one full-screen picture (25 x 40 cells) in each graphics mode, beside the
// cost of copying 64,000 bytes, measured in the same run on the same machine.
//
//   LoadPicture/cga, LoadPicture/mcga    the whole load: clear, name, open, read (the file is
//                                        in the page cache), close, decode, header, conversion,
//                                        and in MCGA the DAC load
//   LoadFromMemory/cga, .../mcga         the same with the file's bytes already in memory
//                                        (copied into the staging buffer in place of the read)
//   UnpackRuns/..., PlanesToPixels,      the steps of the load, each on its own
//   ClearPictureBuffers, BuildPictureName,
//   ReadPictureFile/..., TakePictureHeader/...,
//   CopyCgaPixels, DacBlockLoad
//   Memcpy64000                          memcpy of 64,000 bytes between two buffers
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "pc/machine.h"
#include "pc/quiet_front_end.h"
#include "picture/picture_file.h"
#include "picture/picture_state.h"
#include "support/picture_files.h"

namespace {

using picture::GraphicsMode;
using testing_support::Bytes;

// A picture like drawn art: bands of flat colour with a noisy half (which takes literal
// blocks), 32 colours in MCGA and 4 in CGA.
Bytes PictureFile(GraphicsMode mode) {
  constexpr int kHeight = 25;
  constexpr int kWidth = 40;
  std::mt19937 random(1);
  std::vector<std::uint8_t> image(320 * 8 * kHeight);
  for (int y = 0; y < 8 * kHeight; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int value =
          x >= 160 && y >= 40 ? static_cast<int>(random() % 32) : (y / 10 + x / 40) % 32;
      image[static_cast<std::size_t>(y * 320 + x)] = static_cast<std::uint8_t>(value);
    }
  }
  const testing_support::PixelFunction pixel = [&](int x, int y) {
    return image[static_cast<std::size_t>(y * 320 + x)];
  };
  Bytes colour_entries;
  for (int i = 0; i < 96; ++i) colour_entries.push_back(static_cast<std::uint8_t>(i * 41));
  return testing_support::Encode(testing_support::DecodedPicture(
      kHeight, kWidth, colour_entries,
      mode == GraphicsMode::Mcga ? testing_support::PlanarPixels(kHeight, kWidth, pixel)
                                 : testing_support::PackedPixels(kHeight, kWidth, pixel)));
}

// The number of run-length tokens in a stream, for the report.
double TokenCount(const Bytes& stream) {
  double tokens = 0;
  for (std::size_t s = 0; s + 2 <= stream.size(); s += 2) {
    if (stream[s] == 0 && stream[s + 1] == 0) break;
    if (stream[s] == 0) s += stream[s + 1];
    ++tokens;
  }
  return tokens;
}

// Picture 96 of the demo directory that the build makes (our own drawn art, encoded by dmpic);
// empty when the demo has not been built.
Bytes DemoPictureFile(GraphicsMode mode) {
  const auto path =
      std::filesystem::path(LAUNCHER_DEMO_DIR) / (mode == GraphicsMode::Mcga ? "dm96.v" : "dm96.c");
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Setup {
  explicit Setup(GraphicsMode mode) : Setup(mode, PictureFile(mode)) {}
  Setup(GraphicsMode mode, Bytes picture_file) : file(std::move(picture_file)) {
    directory =
        std::filesystem::temp_directory_path() / ("picture-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    std::ofstream(directory / (mode == GraphicsMode::Mcga ? "dm96.v" : "dm96.c"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    pc::MachineOptions options;
    options.game_directory = directory;
    machine = std::make_unique<pc::Machine>(front_end, options);
    machine->Boot();
    machine->SetVideoMode(mode == GraphicsMode::Mcga ? 0x13 : 0x04);
    pictures = std::make_unique<picture::Pictures>(*machine);
    pictures->state.graphics_mode = mode;
  }
  ~Setup() {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
  }
  Bytes file;
  std::filesystem::path directory;
  pc::QuietFrontEnd front_end;
  std::unique_ptr<pc::Machine> machine;
  std::unique_ptr<picture::Pictures> pictures;
};

void LoadPicture(benchmark::State& bench, GraphicsMode mode) {
  Setup setup(mode);
  for (auto _ : bench) {
    picture::LoadPicture(*setup.pictures, 96);
    benchmark::DoNotOptimize(setup.pictures->buffers.staging_buffer.data());
    benchmark::ClobberMemory();
  }
  if (setup.pictures->state.picture_height_cells != 25)
    bench.SkipWithError("the picture was not loaded");
  bench.counters["file_bytes"] = static_cast<double>(setup.file.size());
  bench.counters["tokens"] = TokenCount(setup.file);
}

void LoadFromMemoryOf(benchmark::State& bench, GraphicsMode mode, Bytes file) {
  if (file.empty()) {
    bench.SkipWithError("no demo picture (build the demo directory first)");
    return;
  }
  Setup setup(mode, std::move(file));
  picture::Pictures& l = *setup.pictures;
  for (auto _ : bench) {
    picture::ClearPictureBuffers(l);
    picture::BuildPictureName(l, 96);
    std::memcpy(l.buffers.staging_buffer.data(), setup.file.data(), setup.file.size());
    const std::uint16_t length = picture::UnpackRuns(l);
    picture::TakePictureHeader(l, length);
    if (mode == GraphicsMode::Mcga) {
      picture::PlanesToPixels(l, l.buffers.unpack_buffer);
      setup.machine->SetDacBlock(0, 256, l.state.dac_table);
    } else {
      picture::CopyCgaPixels(l);
    }
    benchmark::DoNotOptimize(l.buffers.staging_buffer.data());
    benchmark::ClobberMemory();
  }
  bench.counters["file_bytes"] = static_cast<double>(setup.file.size());
  bench.counters["tokens"] = TokenCount(setup.file);
}

void LoadFromMemory(benchmark::State& bench, GraphicsMode mode) {
  LoadFromMemoryOf(bench, mode, PictureFile(mode));
}

// The same with the demo's picture 96, as a real picture's tokens fall.
void LoadDemoFromMemory(benchmark::State& bench, GraphicsMode mode) {
  LoadFromMemoryOf(bench, mode, DemoPictureFile(mode));
}

// The steps on their own: the decoding of the file's bytes, and the conversion of the planes.
void UnpackRuns(benchmark::State& bench, GraphicsMode mode) {
  Setup setup(mode);
  picture::Pictures& l = *setup.pictures;
  picture::ClearPictureBuffers(l);
  std::memcpy(l.buffers.staging_buffer.data(), setup.file.data(), setup.file.size());
  for (auto _ : bench) {
    benchmark::DoNotOptimize(picture::UnpackRuns(l));
    benchmark::ClobberMemory();
  }
}

void PlanesToPixels(benchmark::State& bench) {
  Setup setup(GraphicsMode::Mcga);
  picture::Pictures& l = *setup.pictures;
  picture::LoadPicture(l, 96);
  picture::ClearPictureBuffers(l);
  std::memcpy(l.buffers.staging_buffer.data(), setup.file.data(), setup.file.size());
  picture::TakePictureHeader(l, picture::UnpackRuns(l));
  for (auto _ : bench) {
    picture::PlanesToPixels(l, l.buffers.unpack_buffer);
    benchmark::DoNotOptimize(l.buffers.staging_buffer.data());
    benchmark::ClobberMemory();
  }
}

// The other steps, each on its own, so that the whole load can be read as their sum.
void ClearPictureBuffers(benchmark::State& bench) {
  Setup setup(GraphicsMode::Mcga);
  for (auto _ : bench) {
    picture::ClearPictureBuffers(*setup.pictures);
    benchmark::ClobberMemory();
  }
}

void BuildPictureName(benchmark::State& bench) {
  Setup setup(GraphicsMode::Mcga);
  for (auto _ : bench) {
    picture::BuildPictureName(*setup.pictures, 96);
    benchmark::ClobberMemory();
  }
}

// Open, read and close through the model's DOS, the file in the page cache.
void ReadPictureFile(benchmark::State& bench, GraphicsMode mode) {
  Setup setup(mode);
  picture::BuildPictureName(*setup.pictures, 96);
  for (auto _ : bench) {
    picture::ReadPictureFile(*setup.pictures);
    benchmark::ClobberMemory();
  }
}

// The step moves the pixel data to the front in place; the decoded picture is put back before
// each call, outside the measured time.
void TakePictureHeader(benchmark::State& bench, GraphicsMode mode) {
  Setup setup(mode);
  picture::Pictures& l = *setup.pictures;
  picture::ClearPictureBuffers(l);
  std::memcpy(l.buffers.staging_buffer.data(), setup.file.data(), setup.file.size());
  const std::uint16_t length = picture::UnpackRuns(l);
  const auto decoded = l.buffers.unpack_buffer;
  for (auto _ : bench) {
    const auto start = std::chrono::steady_clock::now();
    picture::TakePictureHeader(l, length);
    benchmark::ClobberMemory();
    bench.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    l.buffers.unpack_buffer = decoded;
  }
}

void CopyCgaPixels(benchmark::State& bench) {
  Setup setup(GraphicsMode::Cga);
  for (auto _ : bench) {
    picture::CopyCgaPixels(*setup.pictures);
    benchmark::ClobberMemory();
  }
}

// Video BIOS 10h/12h with all 256 registers, as every MCGA load ends.
void DacBlockLoad(benchmark::State& bench) {
  Setup setup(GraphicsMode::Mcga);
  for (auto _ : bench) {
    setup.machine->SetDacBlock(0, 256, setup.pictures->state.dac_table);
    benchmark::ClobberMemory();
  }
}

void Memcpy64000(benchmark::State& bench) {
  static std::array<std::uint8_t, 64000> from{};
  static std::array<std::uint8_t, 64000> to{};
  std::fill(from.begin(), from.end(), std::uint8_t{7});
  for (auto _ : bench) {
    benchmark::DoNotOptimize(from.data());
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations()) * 64000);
}

BENCHMARK(Memcpy64000);
BENCHMARK_CAPTURE(LoadPicture, cga, GraphicsMode::Cga);
BENCHMARK_CAPTURE(LoadPicture, mcga, GraphicsMode::Mcga);
BENCHMARK_CAPTURE(LoadFromMemory, cga, GraphicsMode::Cga);
BENCHMARK_CAPTURE(LoadFromMemory, mcga, GraphicsMode::Mcga);
BENCHMARK_CAPTURE(LoadDemoFromMemory, cga, GraphicsMode::Cga);
BENCHMARK_CAPTURE(LoadDemoFromMemory, mcga, GraphicsMode::Mcga);
BENCHMARK_CAPTURE(UnpackRuns, cga, GraphicsMode::Cga);
BENCHMARK_CAPTURE(UnpackRuns, mcga, GraphicsMode::Mcga);
BENCHMARK(PlanesToPixels);
BENCHMARK(ClearPictureBuffers);
BENCHMARK(BuildPictureName);
BENCHMARK_CAPTURE(ReadPictureFile, cga, GraphicsMode::Cga);
BENCHMARK_CAPTURE(ReadPictureFile, mcga, GraphicsMode::Mcga);
BENCHMARK_CAPTURE(TakePictureHeader, cga, GraphicsMode::Cga)->UseManualTime();
BENCHMARK_CAPTURE(TakePictureHeader, mcga, GraphicsMode::Mcga)->UseManualTime();
BENCHMARK(CopyCgaPixels);
BENCHMARK(DacBlockLoad);

}  // namespace

BENCHMARK_MAIN();
