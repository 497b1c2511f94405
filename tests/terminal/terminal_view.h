// What a terminal shows for the output the front end writes: a small terminal of its own that
// draws cursor moves, colours (24-bit, 256, 16 and 8 with bold, its palette of 256 as OSC 4 sets
// it and OSC 104 resets it), the block elements, sixel images (through libsixel's decoder) and
// kitty images (a reader of their payload) into pixels, so that tests can compare it with the
// rasteriser's frame.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "frame/rasteriser.h"
#include "launcher/launcher_state.h"

namespace testing_support {

class TerminalView {
 public:
  TerminalView(int columns, int rows, int cell_width = 8, int cell_height = 16);

  void Feed(std::string_view bytes);

  // The screen with the kitty images over the cells.
  host::Image Pixels() const;
  // The top-left `columns` x `rows` cells of it.
  host::Image Pixels(int columns, int rows) const;

  int kitty_images() const { return static_cast<int>(kitty_.size()); }
  // The palette now: Colour256's until OSC 4 changes it.
  const std::array<host::Rgb, 256>& palette() const { return palette_; }
  int sixel_images() const { return sixel_images_; }
  // Characters that are no block element, a blank or a full block.
  int unknown_glyphs() const { return unknown_glyphs_; }
  // Lines that scrolled off the top.
  int scrolled() const { return scrolled_; }

 private:
  struct Kitty {
    int id = 0;
    int column = 0, row = 0, columns = 0, rows = 0;
    host::Image image;
  };
  void Control(std::string_view parameters, char final_byte);
  void Command(std::string_view body);
  void Sgr(std::string_view parameters);
  void Glyph(char32_t glyph);
  void Sixel(std::string_view sequence);
  void KittyCommand(std::string_view body);
  void NewLine();
  void Fill(int x, int y, int width, int height, host::Rgb colour);

  int columns_, rows_, cell_width_, cell_height_;
  host::Image screen_;
  int column_ = 0, row_ = 0;
  host::Rgb fg_, bg_;
  std::array<host::Rgb, 256> palette_;
  bool bold_ = false, fg_indexed_low_ = false, reverse_ = false;
  int fg_low_index_ = 7;
  std::vector<Kitty> kitty_;
  std::string kitty_control_, kitty_payload_;
  int sixel_images_ = 0, unknown_glyphs_ = 0, scrolled_ = 0;
};

// The colour of entry `index` of a terminal's 256: the text palette's 16 (in ANSI's order, as the
// Linux console and our text screens take them), the 6 x 6 x 6 cube and the grey ramp.
host::Rgb Colour256(int index);

// `image` averaged down (or up) to `width` x `height`.
host::Image Resample(const host::Image& image, int width, int height);

// The top-left `width` x `height` pixels of `image`.
host::Image Crop(const host::Image& image, int width, int height);

// The mean distance in OKLab (x 100: 1 is about a just noticeable difference) between two
// images of one size, after a box blur of each over (2 r + 1) x (2 r + 1) pixels in linear light
// (the eye averages neighbouring pixels, and dithering counts on it).
double MeanOklabDistance(const host::Image& a, const host::Image& b, int blur_radius = 1);

struct Oklab {
  double l = 0, a = 0, b = 0;
};
// The mean colour, in OKLab, of the pixels of `image` where `where` holds for `reference`'s pixel
// (images of one size).
template <typename Where>
Oklab MeanColourWhere(const host::Image& image, const host::Image& reference, Where where);
Oklab ToOklab(host::Rgb colour);
Oklab MeanColour(const std::vector<host::Rgb>& colours);

template <typename Where>
Oklab MeanColourWhere(const host::Image& image, const host::Image& reference, Where where) {
  std::vector<host::Rgb> colours;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (where(reference.At(x, y))) colours.push_back(image.At(x, y));
    }
  }
  return MeanColour(colours);
}

// The screen after the launcher's own routines showed picture `number` of `game_directory` in
// `mode` on a freshly set graphics mode: what a terminal's picture is compared with.
host::Image PictureShownByLauncher(const std::filesystem::path& game_directory,
                                   launcher::GraphicsMode mode, std::uint8_t number);

}  // namespace testing_support
