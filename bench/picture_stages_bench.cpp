// LoadPicture for a whole-screen picture (25 x 40 cells) in each mode, and each of its steps,
// beside a memcpy of 64,000 bytes in the same run: the yardstick the load is held to (at most
// four of them for the decoding and the conversion).
//
// The picture files are written once into a scratch game directory, so the read comes from the
// page cache. Steps that change their own input (the header step moves the pixel data to the
// front) get their input back before every call, outside the measured time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "launcher/launcher_state.h"
#include "picture/picture_file.h"
#include "platform/front_end.h"
#include "platform/machine.h"

namespace {

using launcher::GraphicsMode;

class QuietFrontEnd : public pc::FrontEnd {
 public:
  void TakeInput(const pc::Machine& /*machine*/, pc::Moment /*moment*/,
                 std::chrono::microseconds /*max_wait*/,
                 std::vector<std::uint16_t>& /*keys*/) override {}
  void Notice(std::string_view text) override { throw std::runtime_error(std::string(text)); }
};

// Tokens for `decoded`: runs where a byte repeats, literal blocks elsewhere, then the end marker.
std::vector<std::uint8_t> Encode(const std::vector<std::uint8_t>& decoded) {
  std::vector<std::uint8_t> out;
  std::size_t i = 0;
  while (i < decoded.size()) {
    std::size_t run = 1;
    while (i + run < decoded.size() && run < 255 && decoded[i + run] == decoded[i]) ++run;
    if (run >= 3) {
      out.push_back(static_cast<std::uint8_t>(run));
      out.push_back(decoded[i]);
      i += run;
      continue;
    }
    std::size_t literal = 0;
    while (i + literal < decoded.size() && literal < 255 &&
           !(i + literal + 2 < decoded.size() && decoded[i + literal] == decoded[i + literal + 1] &&
             decoded[i + literal] == decoded[i + literal + 2])) {
      ++literal;
    }
    literal = std::max<std::size_t>(literal, 1);
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(literal));
    out.insert(out.end(), decoded.begin() + static_cast<std::ptrdiff_t>(i),
               decoded.begin() + static_cast<std::ptrdiff_t>(i + literal));
    i += literal;
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

// A picture of 25 x 40 cells with 32 colours: bands of repeated bytes and stretches of varied
// ones, so that both kinds of token take a fair share; the MCGA file holds 40,000 bytes of
// planes, the CGA file 16,000 packed bytes.
std::vector<std::uint8_t> WholeScreenPicture(GraphicsMode mode) {
  constexpr std::uint8_t kHeight = 25;
  constexpr std::uint8_t kWidth = 40;
  constexpr std::uint8_t kColours = 32;
  std::vector<std::uint8_t> decoded = {kHeight, kWidth, kColours};
  for (int i = 0; i < 3 * kColours; ++i) decoded.push_back(static_cast<std::uint8_t>(i * 8));
  const std::size_t pixels = (mode == GraphicsMode::Mcga ? 40u : 16u) * kHeight * kWidth;
  std::uint32_t noise = 12345;
  for (std::size_t i = 0; i < pixels; ++i) {
    noise = noise * 1103515245u + 12345u;
    decoded.push_back((i / 64) % 2 == 0 ? static_cast<std::uint8_t>(i / 640)
                                        : static_cast<std::uint8_t>(noise >> 24));
  }
  return Encode(decoded);
}

class Fixture {
 public:
  explicit Fixture(GraphicsMode mode) {
    std::string pattern = (std::filesystem::temp_directory_path() / "picture-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    directory_ = pattern;
    const std::vector<std::uint8_t> file = WholeScreenPicture(mode);
    file_bytes_ = file.size();
    std::ofstream(directory_ / (mode == GraphicsMode::Mcga ? "dm96.v" : "dm96.c"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    pc::MachineOptions options;
    options.game_directory = directory_;
    machine_ = std::make_unique<pc::Machine>(front_end_, options);
    machine_->Boot();
    launcher_ = std::make_unique<launcher::Launcher>(*machine_);
    launcher_->state.graphics_mode = mode;
    picture::LoadPicture(*launcher_, 96);  // the page cache, and the name, from here on
  }
  ~Fixture() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  launcher::Launcher& launcher() { return *launcher_; }
  std::size_t file_bytes() const { return file_bytes_; }

 private:
  std::filesystem::path directory_;
  std::size_t file_bytes_ = 0;
  QuietFrontEnd front_end_;
  std::unique_ptr<pc::Machine> machine_;
  std::unique_ptr<launcher::Launcher> launcher_;
};

GraphicsMode ModeOf(const benchmark::State& state) {
  return state.range(0) == 3 ? GraphicsMode::Mcga : GraphicsMode::Cga;
}

void ModeArguments(benchmark::internal::Benchmark* b) {
  b->ArgName("mode")->Arg(3)->Arg(1);
}

void Memcpy64000(benchmark::State& state) {
  std::vector<std::uint8_t> from(64000, 0x5A);
  std::vector<std::uint8_t> to(64000);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 64000);
}
BENCHMARK(Memcpy64000);

void LoadPicture(benchmark::State& state) {
  Fixture fixture(ModeOf(state));
  for (auto _ : state) {
    picture::LoadPicture(fixture.launcher(), 96);
    benchmark::ClobberMemory();
  }
  state.counters["file_bytes"] = static_cast<double>(fixture.file_bytes());
}
BENCHMARK(LoadPicture)->Apply(ModeArguments);

// LoadPicture without its file: the decoding, the header and the conversion (and in MCGA the
// DAC load), from the file's bytes already in the staging buffer. This is what the target of
// four memcpy times is about.
void DecodeAndConvert(benchmark::State& state) {
  Fixture fixture(ModeOf(state));
  launcher::Launcher& launcher = fixture.launcher();
  const bool mcga = ModeOf(state) == GraphicsMode::Mcga;
  picture::ClearPictureBuffers(launcher);
  picture::ReadPictureFile(launcher);
  const auto file = launcher.buffers.staging_buffer;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::uint16_t length = picture::UnpackRuns(launcher);
    picture::TakePictureHeader(launcher, length);
    if (mcga) {
      picture::PlanesToPixels(launcher, launcher.buffers.unpack_buffer);
      launcher.pc.SetDacBlock(0, 256, launcher.state.dac_table);
    } else {
      picture::CopyCgaPixels(launcher);
    }
    benchmark::ClobberMemory();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    std::memcpy(launcher.buffers.staging_buffer.data(), file.data(), picture::kPictureReadCount);
  }
}
BENCHMARK(DecodeAndConvert)->Apply(ModeArguments)->UseManualTime();

void ClearPictureBuffers(benchmark::State& state) {
  Fixture fixture(ModeOf(state));
  for (auto _ : state) {
    picture::ClearPictureBuffers(fixture.launcher());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ClearPictureBuffers)->Apply(ModeArguments);

void BuildPictureName(benchmark::State& state) {
  Fixture fixture(ModeOf(state));
  for (auto _ : state) {
    picture::BuildPictureName(fixture.launcher(), 96);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BuildPictureName)->Apply(ModeArguments);

// Open, read of up to 41,000 bytes and close, through the model's DOS, from the page cache.
void ReadPictureFile(benchmark::State& state) {
  Fixture fixture(ModeOf(state));
  for (auto _ : state) {
    picture::ReadPictureFile(fixture.launcher());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ReadPictureFile)->Apply(ModeArguments);

void UnpackRuns(benchmark::State& state) {
  Fixture fixture(ModeOf(state));
  picture::ClearPictureBuffers(fixture.launcher());
  picture::ReadPictureFile(fixture.launcher());
  for (auto _ : state) benchmark::DoNotOptimize(picture::UnpackRuns(fixture.launcher()));
}
BENCHMARK(UnpackRuns)->Apply(ModeArguments);

void TakePictureHeader(benchmark::State& state) {
  Fixture fixture(ModeOf(state));
  launcher::Launcher& launcher = fixture.launcher();
  picture::ClearPictureBuffers(launcher);
  picture::ReadPictureFile(launcher);
  const std::uint16_t length = picture::UnpackRuns(launcher);
  const auto decoded = launcher.buffers.unpack_buffer;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    picture::TakePictureHeader(launcher, length);
    benchmark::ClobberMemory();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    launcher.buffers.unpack_buffer = decoded;
  }
}
BENCHMARK(TakePictureHeader)->Apply(ModeArguments)->UseManualTime();

void PlanesToPixels(benchmark::State& state) {
  Fixture fixture(GraphicsMode::Mcga);
  launcher::Launcher& launcher = fixture.launcher();
  for (auto _ : state) {
    picture::PlanesToPixels(launcher, launcher.buffers.unpack_buffer);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(PlanesToPixels);

void DacBlockLoad(benchmark::State& state) {
  Fixture fixture(GraphicsMode::Mcga);
  launcher::Launcher& launcher = fixture.launcher();
  for (auto _ : state) {
    launcher.pc.SetDacBlock(0, 256, launcher.state.dac_table);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(DacBlockLoad);

void CopyCgaPixels(benchmark::State& state) {
  Fixture fixture(GraphicsMode::Cga);
  for (auto _ : state) {
    picture::CopyCgaPixels(fixture.launcher());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(CopyCgaPixels);

}  // namespace
