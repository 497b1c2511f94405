#include "launcher_view.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "frame/console_font.h"
#include "launcher/picture_show.h"
#include "pc/quiet_front_end.h"
#include "picture/picture_display.h"
#include "picture/picture_file.h"

namespace dmpic {
namespace {

// A front end with no user: no keys ever come, and what the launcher would tell the user is kept.
// A model PC with the launcher's storage, as DOS starts it.
struct Rig {
  explicit Rig(pc::MachineOptions options = {}) : machine(front_end, std::move(options)) {
    machine.Boot();
  }
  // The order of these members matters: the machine is built on the front end and the launcher on
  // the machine, and they are destroyed in reverse.
  pc::QuietFrontEnd front_end;
  pc::Machine machine;
  std::unique_ptr<launcher::Launcher> launcher = std::make_unique<launcher::Launcher>(machine);
};

host::Image Screen(const pc::Machine& machine) {
  // Only graphics screens are rasterised here, which need no font.
  static const host::ConsoleFont kNoFont;
  return host::Rasterise(machine, kNoFont);
}

// Takes the top-left corner, row by row, three bytes a pixel. The caller must ask for no more than
// the image holds, as nothing is checked here.
host::Image Crop(const host::Image& image, int width, int height) {
  host::Image cropped{width, height, {}};
  cropped.rgb.resize(static_cast<std::size_t>(width * height) * 3);
  for (int y = 0; y < height; ++y) {
    const auto from = image.rgb.begin() + static_cast<std::ptrdiff_t>(y * image.width) * 3;
    std::copy(from, from + width * 3,
              cropped.rgb.begin() + static_cast<std::ptrdiff_t>(y * width) * 3);
  }
  return cropped;
}

}  // namespace

std::optional<picture::PixelLayout> LayoutOfName(const std::filesystem::path& name) {
  const std::string extension = name.extension().string();
  // The extension includes its dot, so one letter makes a size of 2.
  if (extension.size() != 2) return std::nullopt;
  switch (std::tolower(static_cast<unsigned char>(extension[1]))) {
    case 'v':
      return picture::PixelLayout::Planar;
    case 'c':
      return picture::PixelLayout::Packed;
    default:
      return std::nullopt;
  }
}

launcher::GraphicsMode ModeOfLayout(picture::PixelLayout layout) {
  return layout == picture::PixelLayout::Planar ? launcher::GraphicsMode::Mcga
                                                : launcher::GraphicsMode::Cga;
}

const std::array<std::uint8_t, 16>& LauncherLevels() {
  // Worked out on the first call and kept. Intensity 5, for example, is written as 0x50 to bytes
  // 18-20 of the header, and its level is read back from dac_table[15], the red of entry 5.
  static const std::array<std::uint8_t, 16> kLevels = [] {
    // A header of 16 grey entries, one for each intensity, taken as any picture's is.
    Rig rig;
    auto& unpack = rig.launcher->pictures.buffers.unpack_buffer;
    picture::ClearPictureBuffers(rig.launcher->pictures);
    unpack[0] = 1;
    unpack[1] = 1;
    unpack[2] = 16;
    for (std::size_t i = 0; i < 48; ++i) unpack[3 + i] = static_cast<std::uint8_t>((i / 3) << 4);
    picture::TakePictureHeader(rig.launcher->pictures, 3 + 48);
    std::array<std::uint8_t, 16> levels{};
    for (std::size_t c = 0; c < 16; ++c) levels[c] = rig.launcher->pictures.state.dac_table[c * 3];
    return levels;
  }();
  return kLevels;
}

LauncherView ViewAsLauncher(std::span<const std::uint8_t> file, picture::PixelLayout layout) {
  Rig rig;
  picture::Pictures& l = rig.launcher->pictures;
  l.state.graphics_mode = ModeOfLayout(layout);
  picture::SetGraphicsMode(l);

  // LoadPicture's steps, with the file's bytes put where its read would put them.
  picture::ClearPictureBuffers(l);
  // A longer file is cut at the launcher's read count; a shorter one fills only the start of the
  // buffer.
  std::copy_n(file.begin(), std::min<std::size_t>(file.size(), picture::kPictureReadCount),
              l.buffers.staging_buffer.begin());
  LauncherView view;
  view.decoded_length = picture::UnpackRuns(l);
  const auto decoded =
      std::span<const std::uint8_t>(l.buffers.unpack_buffer).first(view.decoded_length);
  view.decoded.assign(decoded.begin(), decoded.end());
  view.problems = picture::PictureLimitProblems(decoded, layout);
  // A picture over the limits goes no further: its sizes stay 0 and its images empty, and the
  // header is not taken. The steps below rely on sizes that have passed.
  if (!view.problems.empty()) return view;

  picture::TakePictureHeader(l, view.decoded_length);
  if (layout == picture::PixelLayout::Planar) {
    picture::PlanesToPixels(l, l.buffers.unpack_buffer);
    // Only a planar picture brings its own colours; a CGA picture is drawn in those of the mode.
    rig.machine.SetDacBlock(0, 256, l.state.dac_table);
  } else {
    picture::CopyCgaPixels(l);
  }
  view.height_cells = l.state.picture_height_cells;
  view.width_cells = l.state.picture_width_cells;
  view.colour_count = view.decoded[2];
  view.dac_table = l.state.dac_table;
  const std::size_t ready_bytes = layout == picture::PixelLayout::Planar
                                      ? std::size_t{64} * view.height_cells * view.width_cells
                                      : picture::kCgaPixelBytes;
  // The staging buffer held the file's packed bytes at first, so it is copied only after the
  // conversion above.
  view.ready_pixels.assign(
      l.buffers.staging_buffer.begin(),
      l.buffers.staging_buffer.begin() + static_cast<std::ptrdiff_t>(ready_bytes));

  picture::ClearPictureArea(l);
  // The height goes in as pixel lines and the width as cells; the tallest picture, 25 cells, gives
  // 200 lines, which still fits a byte.
  picture::DrawPicture(l, picture::CellOffset(l, 0, 0), 0,
                       static_cast<std::uint8_t>(view.height_cells * 8), view.width_cells);
  view.screen = Screen(rig.machine);
  view.picture = Crop(view.screen, view.width_cells * 8, view.height_cells * 8);
  return view;
}

ShowView ShowAsLauncher(const std::filesystem::path& directory, launcher::GraphicsMode mode) {
  pc::MachineOptions options;
  options.game_directory = directory;
  Rig rig(options);
  launcher::Launcher& l = *rig.launcher;
  l.pictures.state.graphics_mode = mode;
  picture::SetGraphicsMode(l.pictures);
  ShowView view;
  // Both pictures go through the same launcher and machine with no mode set between them, so the
  // second screen keeps whatever picture 97 leaves of 96.
  launcher::ShowPicture(l, 96);
  view.after_first = Screen(rig.machine);
  launcher::ShowPicture(l, 97);
  view.after_second = Screen(rig.machine);
  view.second_height_cells = l.pictures.state.picture_height_cells;
  view.second_width_cells = l.pictures.state.picture_width_cells;
  view.notices = rig.front_end.notices;
  return view;
}

}  // namespace dmpic
