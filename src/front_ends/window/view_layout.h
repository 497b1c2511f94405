// Where the model's screen goes in the window: shown at 4:3 as on a PC monitor (or with square
// pixels), as large as the window allows, centred with black bars; first enlarged by a whole
// factor with nearest-neighbour, then brought to its size with linear filtering, so the pixels
// stay sharp without uneven widths.
#pragma once

namespace host::window {

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

struct ViewLayout {
  PixelRect destination;  // in the window's drawable pixels
  int whole_factor = 1;   // of the nearest-neighbour enlargement
};

// The screen's size as shown: 320 x 200 and 640 x 400 fill a 4:3 picture (320 x 240, 640 x 480).
PixelSize ShownSize(PixelSize screen, bool square_pixels);

// The layout of `screen` pixels in an `output` of drawable pixels. The whole factor is the
// smallest that reaches the destination's size, at most `largest_factor` (the renderer's limit).
ViewLayout LayOutView(PixelSize output, PixelSize screen, bool square_pixels, int largest_factor);

// The largest whole factor (at least 1) by which `shown` fits into `desktop`.
int LargestFittingFactor(PixelSize shown, PixelSize desktop);

// The whole factor for the window's own words (notices, a box) beside a `picture` of that size:
// the factor by which the picture is 480 lines high, so that the words keep the size of the
// text screen's (80 characters across a 640 x 480 picture); at least 1.
int WordsScale(PixelRect picture);

// Where a line of notices `line` pixels in size goes in an `output` that shows `picture`: across
// the picture, centred, in the bar below it when the bar is that high, else over its foot.
PixelRect NoticeLinePlace(PixelSize output, PixelRect picture, PixelSize line);

}  // namespace host::window
