// The graphics modes' screen in a terminal, drawn by libchafa: as cell symbols (half blocks,
// quadrants and the other block elements) in the terminal's colours, or as real pixels through
// sixel or the kitty graphics protocol. Colours are mapped in a perceptual colour space, with
// dithering where the terminal has 256 colours or fewer, so that hues and the CGA's dithered
// areas survive.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame/rasteriser.h"
#include "frame/terminal_colours.h"
#include "front_ends/terminal/terminal_screen.h"

namespace host::terminal {

enum class Graphics : std::uint8_t { Symbols, Sixel, Kitty };

// The cell symbols a terminal's font has: the Linux console's fonts hold the half blocks but not
// all the block elements.
enum class SymbolSet : std::uint8_t { HalfBlocks, BlockElements };

// A cell's size on the screen, in the terminal's pixels (zero when the terminal does not say).
struct CellPixels {
  int width = 0;
  int height = 0;
  bool operator==(const CellPixels&) const = default;
};

// Where a picture goes: `columns` x `rows` cells from the top-left corner, and for sixel and
// kitty the size in pixels of the image sent and of the cells it is sent for.
struct PicturePlace {
  int columns = 0;
  int rows = 0;
  int width_px = 0;
  int height_px = 0;
  CellPixels cell;
  bool operator==(const PicturePlace&) const = default;
};

// The cell size assumed where the terminal tells none.
inline constexpr CellPixels kUsualCell{8, 16};
// What a terminal says of its cells is taken up to this many pixels each way; a larger cell is
// read as one it did not tell.
inline constexpr int kLargestCell = 256;
bool PlausibleCell(CellPixels cell);
// The largest picture drawn in pixels (4:3; a 4K screen's whole height fits below it).
inline constexpr int kLargestPictureWidth = 4096;
inline constexpr int kLargestPictureHeight = 3072;

// The place of the 4:3 picture in a terminal of `columns` x `rows` cells of `cell` pixels: as
// large as the cells allow, up to kLargestPictureWidth x kLargestPictureHeight pixels. Symbols
// follow FitPicture. Sixel keeps the last row free, since an image that reaches the bottom line
// scrolls the screen. A cell that is not plausible is taken as kUsualCell.
PicturePlace PlacePicture(Graphics graphics, int columns, int rows, CellPixels cell);

// Colours of the terminal's palette that a picture may take while it shows, and what each held as
// the terminal reported it ("rgb:RRRR/GGGG/BBBB"): 16-255 for 256 colours, 0-15 for 16, 0-7 for 8.
struct PaletteSlots {
  std::vector<int> indices;
  std::vector<std::string> held;
  bool empty() const { return indices.empty(); }
};

// The slots a picture in `encoding` may take of a palette the terminal reported (`reported`, one
// entry a colour, empty where it said nothing): none unless it reported all of them.
PaletteSlots SlotsFor(ColourEncoding encoding, const std::vector<std::string>& reported);

// Draws pictures with one libchafa set-up for the terminal's kind of graphics and colours.
//
// In cell symbols with 256, 16 or 8 colours and `slots` to take, a picture is shown in colours
// of its own: libchafa chooses each cell's symbol and two colours in 24-bit colour, the colours of
// all the cells are brought down to as many as there are slots (all of them where they are no
// more), and the slots are set to them (OSC 4) before the rows are drawn. The slots' own colours
// are given back (GivePaletteBack) after the picture: before a text screen, for the game, and on
// every way out.
class PictureOutput {
 public:
  PictureOutput(Graphics graphics, ColourEncoding encoding,
                SymbolSet symbols = SymbolSet::BlockElements, PaletteSlots slots = {});
  ~PictureOutput();
  PictureOutput(const PictureOutput&) = delete;
  PictureOutput& operator=(const PictureOutput&) = delete;

  Graphics graphics() const { return graphics_; }

  // The output that draws `image` at `place` from the top-left corner of the screen, in pieces
  // that each start with a cursor position: for symbols one a cell row (so that a repaint can
  // leave out the rows that have not changed), for sixel and kitty one for the image.
  std::vector<std::string> Draw(const Image& image, const PicturePlace& place);

  // What removes a picture that this output drew, from the screen and from the terminal's memory
  // (a kitty image); for sixel and symbols nothing beyond clearing the cells is needed.
  std::string Remove() const;

  // Whether pictures take colours of the palette.
  bool takes_palette() const { return !slots_.empty(); }
  // The output that sets the slots to the colours of the picture drawn last, written before its
  // rows; empty when they hold them already. A change asks for every row to be drawn again.
  std::string TakePaletteChange() { return std::exchange(palette_change_, {}); }
  // Whether a slot holds a colour of a picture.
  bool palette_taken() const;
  // The output that gives every slot its own colour back.
  std::string GivePaletteBack();
  // The picture drawn last drawn again in the terminal's own colours, as without slots: what
  // stays on the screen once the palette is given back.
  std::vector<std::string> DrawLastInOwnColours();

 private:
  struct Chafa;
  std::vector<std::string> DrawInSlots(const Image& image, const PicturePlace& place);

  Graphics graphics_;
  ColourEncoding encoding_;
  std::unique_ptr<Chafa> chafa_;
  PaletteSlots slots_;
  // What each slot holds: a picture's colour, or its own (none).
  std::vector<std::optional<Rgb>> slot_colours_;
  std::string palette_change_;
  Image last_image_;
  PicturePlace last_place_;
};

// The kitty image number the launcher's pictures go under.
inline constexpr int kKittyImageId = 4096;

}  // namespace host::terminal
