// Arbitrary bytes as the two picture files of a run, loaded and shown through the launcher's own
// routines in both graphics modes.
//
// Input: a 16-bit little-endian length n, then n bytes of dm96 and the rest as dm97 (n is cut to
// what there is). Both files are written in a scratch game directory under both extension
// letters; then, for MCGA and for CGA, a fresh launcher sets the mode and shows picture 96 and
// picture 97 one after the other, so the second load meets the staging buffer's tail and the
// colour table that the first left behind.
//
// Besides the sanitizers, each load is held to what the launcher promises about bad input: no
// file stays open, a picture that is not shown is told in exactly one notice that names its file
// and leaves nothing to draw and no colour taken, and a picture that is shown is within the limits
// (told at most once, when its stream was cut) and leaves the buffers' carried-over parts as the
// format says.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "launcher/launcher_state.h"
#include "launcher/picture_show.h"
#include "pc/front_end.h"
#include "pc/machine.h"
#include "picture/picture_display.h"
#include "picture/picture_file.h"
#include "picture/picture_limits.h"

namespace {

using launcher::GraphicsMode;

// A front end with no keys and nobody to tell; it keeps the notices for the checks.
class QuietFrontEnd : public pc::FrontEnd {
 public:
  void TakeInput(const pc::Machine& /*machine*/, pc::Moment /*moment*/,
                 std::chrono::microseconds /*max_wait*/,
                 std::vector<std::uint16_t>& /*keys*/) override {}
  void Notice(pc::NoticeKind /*kind*/, std::string_view text) override {
    notices.emplace_back(text);
    // Running one input by hand with PICTURE_FUZZ_NOTICES set shows what the user would be told.
    if (std::getenv("PICTURE_FUZZ_NOTICES") != nullptr)
      std::fprintf(stderr, "notice: %s\n", notices.back().c_str());
  }
  std::vector<std::string> notices;
};

void Require(bool condition) {
  if (!condition) std::abort();
}

class GameDirectory {
 public:
  // In memory where the host has a place for it: four files are written for every input.
  GameDirectory() {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "picture-fuzz-XXXXXX").string();
    Require(mkdtemp(pattern.data()) != nullptr);
    path_ = pattern;
  }
  ~GameDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  GameDirectory(const GameDirectory&) = delete;
  GameDirectory& operator=(const GameDirectory&) = delete;

  void Put(const char* name, std::span<const std::uint8_t> bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    Require(out.good());
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

constexpr std::size_t kStagingTail = picture::kPictureReadCount;

void ShowAndCheck(launcher::Launcher& launcher, QuietFrontEnd& front_end, std::uint8_t number) {
  const bool mcga = launcher.pictures.state.graphics_mode == GraphicsMode::Mcga;
  const auto dac_before = launcher.pictures.state.dac_table;
  const auto& staging = launcher.pictures.buffers.staging_buffer;
  const std::vector<std::uint8_t> tail_before(staging.begin() + kStagingTail, staging.end());
  const std::size_t notices_before = front_end.notices.size();

  launcher::ShowPicture(launcher, number);

  const picture::PictureState& state = launcher.pictures.state;
  Require(launcher.pc.files().open_count() == 0);
  const std::size_t height = state.picture_height_cells;
  const std::size_t width = state.picture_width_cells;
  const std::string name(state.picture_file_name.data());
  if (height == 0 || width == 0) {
    Require(height == 0 && width == 0);
    Require(front_end.notices.size() == notices_before + 1);
    Require(front_end.notices.back().starts_with(name + ": "));
    Require(state.dac_table == dac_before);
  } else {
    // A picture that is shown is told only when its stream had to be cut.
    Require(front_end.notices.size() <= notices_before + 1);
    if (front_end.notices.size() > notices_before)
      Require(front_end.notices.back().starts_with(name + ": "));
    Require(height <= picture::kMaxPictureHeightCells && width <= picture::kMaxPictureWidthCells);
    if (mcga) Require(launcher.pc.video().dac == state.dac_table);
  }
  // The part of the staging buffer that a load does not clear keeps what it held, except where
  // an MCGA picture's display-ready pixels reach into it.
  const std::size_t written = mcga ? 64 * width * height : 0;
  const std::size_t kept_from = std::max(kStagingTail, written);
  Require(std::equal(staging.begin() + static_cast<std::ptrdiff_t>(kept_from), staging.end(),
                     tail_before.begin() + static_cast<std::ptrdiff_t>(kept_from - kStagingTail)));
}

// A launcher as the program starts it, the state's first values and both buffers zero, on a
// machine that lives for the whole campaign (a fresh one for each input would spend most of the
// run on page faults and booting). What an input leaves on the machine is undone by the mode
// set of the next: it clears the mode's memory and, for mode 13h, the DAC.
class Run {
 public:
  Run(const GameDirectory& game, GraphicsMode mode)
      : machine_(front_end_, Options(game)),
        launcher_(std::make_unique<launcher::Launcher>(machine_)),
        mode_(mode) {
    machine_.Boot();
  }

  void ShowBoth() {
    front_end_.notices.clear();
    launcher_->state = launcher::LauncherState{};
    launcher_->pictures.state = picture::PictureState{};
    launcher_->pictures.buffers.unpack_buffer.fill(0);
    launcher_->pictures.buffers.staging_buffer.fill(0);
    launcher_->pictures.state.graphics_mode = mode_;
    picture::SetGraphicsMode(launcher_->pictures);
    ShowAndCheck(*launcher_, front_end_, 96);
    ShowAndCheck(*launcher_, front_end_, 97);
  }

 private:
  static pc::MachineOptions Options(const GameDirectory& game) {
    pc::MachineOptions options;
    options.game_directory = game.path();
    return options;
  }

  QuietFrontEnd front_end_;
  pc::Machine machine_;
  std::unique_ptr<launcher::Launcher> launcher_;
  GraphicsMode mode_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const GameDirectory game;
  const std::span<const std::uint8_t> input(data, size);
  const std::size_t declared = size >= 2 ? std::size_t{input[0]} | std::size_t{input[1]} << 8 : 0;
  const auto rest = input.subspan(std::min<std::size_t>(size, 2));
  const auto first = rest.first(std::min(declared, rest.size()));
  const auto second = rest.subspan(first.size());
  game.Put("dm96.v", first);
  game.Put("dm96.c", first);
  game.Put("dm97.v", second);
  game.Put("dm97.c", second);
  static Run mcga(game, GraphicsMode::Mcga);
  static Run cga(game, GraphicsMode::Cga);
  mcga.ShowBoth();
  cga.ShowBoth();
  return 0;
}
