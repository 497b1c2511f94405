#include "front_ends/terminal/picture_output.h"

#include <chafa.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>

#include "frame/cell_painter.h"
#include "frame/notice_line.h"
#include "front_ends/terminal/tty.h"

namespace host::terminal {

PictureSize FitPicture(int columns, int rows) {
  constexpr int kMaxHeight = 200;
  int height = 2 * std::min(std::max(rows, 0), kMaxHeight / 2);
  int width = (height * 4 + 1) / 3;  // rounded
  if (width > columns) {
    width = std::max(columns, 0);
    height = (width * 3 / 4) / 2 * 2;
  }
  if (height < 2 || width < 1) return {0, 0};
  return {width, height};
}

bool PlausibleCell(CellPixels cell) {
  return cell.width >= 1 && cell.height >= 1 && cell.width <= kLargestCell &&
         cell.height <= kLargestCell;
}

PicturePlace PlacePicture(Graphics graphics, int columns, int rows, CellPixels cell) {
  if (graphics == Graphics::Symbols) {
    const PictureSize size = FitPicture(columns, rows);
    return {size.width, size.height / 2, 0, 0, {}};
  }
  if (!PlausibleCell(cell)) cell = kUsualCell;
  const int usable_rows = graphics == Graphics::Sixel ? rows - 1 : rows;
  // In 64 bits: no count of cells times a cell's size overflows.
  const std::int64_t room_width = std::int64_t{std::max(columns, 0)} * cell.width;
  const std::int64_t room_height = std::int64_t{std::max(usable_rows, 0)} * cell.height;
  std::int64_t height =
      std::min({room_height, room_width * 3 / 4, std::int64_t{kLargestPictureHeight}});
  std::int64_t width = std::min(height * 4 / 3, std::int64_t{kLargestPictureWidth});
  if (width < 1 || height < 1) return {};
  const auto place_columns = static_cast<int>((width + cell.width - 1) / cell.width);
  const auto place_rows = static_cast<int>((height + cell.height - 1) / cell.height);
  if (graphics == Graphics::Sixel) height -= height % 6;  // sixel draws six lines at a time
  return {place_columns, place_rows, static_cast<int>(width), static_cast<int>(height), cell};
}

namespace {

ChafaCanvasMode CanvasMode(ColourEncoding encoding) {
  switch (encoding) {
    case ColourEncoding::TrueColour:
      return CHAFA_CANVAS_MODE_TRUECOLOR;
    case ColourEncoding::Ansi256:
      // The 16 colours below 16 are the terminal's own and differ from one to the next; the
      // cube and the grey ramp are the same everywhere.
      return CHAFA_CANVAS_MODE_INDEXED_240;
    case ColourEncoding::Ansi16:
      return CHAFA_CANVAS_MODE_INDEXED_16;
    case ColourEncoding::Ansi8:
      return CHAFA_CANVAS_MODE_INDEXED_8;
  }
  return CHAFA_CANVAS_MODE_TRUECOLOR;
}

// libchafa hands a picture's rows to threads of its own and waits for them: where no thread can
// be started (the user's process limit reached, a full pids cgroup, no room for a stack), it would
// wait for ever. It then draws on the calling thread.
bool ThreadCanStart() {
  try {
    std::thread([] {}).join();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

// A fatal error in GLib (an allocation that failed) ends the process at once: the terminal is
// given back first, and the error told in one line, the run's status 1.
GLogWriterOutput WriteGlibLog(GLogLevelFlags level, const GLogField* fields, gsize count,
                              gpointer data) {
  if ((level & (G_LOG_LEVEL_ERROR | G_LOG_FLAG_FATAL)) == 0) {
    return g_log_writer_default(level, fields, count, data);
  }
  GiveRawTerminalBack();
  std::string message = "the picture library failed";
  for (gsize i = 0; i < count; ++i) {
    if (std::string_view(fields[i].key) == "MESSAGE" && fields[i].length < 0) {
      message += std::string(": ") + static_cast<const char*>(fields[i].value);
    }
  }
  const std::string line = FormatNotice(message);
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
  _exit(1);
}

void WatchGlibErrors() {
  static const bool watching = [] {
    g_log_set_writer_func(WriteGlibLog, nullptr, nullptr);
    return true;
  }();
  (void)watching;
}

ChafaTermInfo* DetectTerm(const char* variable) {
  gchar* environment[] = {const_cast<gchar*>(variable), nullptr};
  return chafa_term_db_detect(chafa_term_db_get_default(), environment);
}

}  // namespace

struct PictureOutput::Chafa {
  ChafaSymbolMap* symbols = nullptr;
  ChafaCanvasConfig* config = nullptr;
  ChafaTermInfo* term = nullptr;
  ~Chafa() {
    if (term != nullptr) chafa_term_info_unref(term);
    if (config != nullptr) chafa_canvas_config_unref(config);
    if (symbols != nullptr) chafa_symbol_map_unref(symbols);
  }
};

PictureOutput::PictureOutput(Graphics graphics, ColourEncoding encoding, SymbolSet symbols)
    : graphics_(graphics), chafa_(std::make_unique<Chafa>()) {
  WatchGlibErrors();
  Chafa& chafa = *chafa_;
  chafa.symbols = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(
      chafa.symbols,
      symbols == SymbolSet::HalfBlocks
          ? static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_VHALF | CHAFA_SYMBOL_TAG_SPACE)
          : static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
  // Shades are drawn differently from one font to the next; a picture needs exact coverage.
  chafa_symbol_map_remove_by_tags(chafa.symbols, CHAFA_SYMBOL_TAG_STIPPLE);

  chafa.config = chafa_canvas_config_new();
  chafa_canvas_config_set_symbol_map(chafa.config, chafa.symbols);
  chafa_canvas_config_set_color_space(chafa.config, CHAFA_COLOR_SPACE_DIN99D);
  chafa_canvas_config_set_work_factor(chafa.config, 1.0F);
  chafa_canvas_config_set_preprocessing_enabled(chafa.config, FALSE);
  switch (graphics_) {
    case Graphics::Symbols:
      chafa_canvas_config_set_pixel_mode(chafa.config, CHAFA_PIXEL_MODE_SYMBOLS);
      // The cell's shape decides how symbols map to pixels; a half block is about square.
      chafa_canvas_config_set_cell_geometry(chafa.config, 8, 16);
      chafa_canvas_config_set_canvas_mode(chafa.config, CanvasMode(encoding));
      if (encoding != ColourEncoding::TrueColour) {
        // Error diffusion at half strength: the hues of gradients survive in the fewer colours,
        // and flat areas (the CGA's own colours) stay flat rather than speckled.
        chafa_canvas_config_set_dither_mode(chafa.config, CHAFA_DITHER_MODE_DIFFUSION);
        chafa_canvas_config_set_dither_grain_size(chafa.config, 4, 4);
        chafa_canvas_config_set_dither_intensity(chafa.config, 0.5F);
      }
      break;
    case Graphics::Sixel:
      chafa_canvas_config_set_pixel_mode(chafa.config, CHAFA_PIXEL_MODE_SIXELS);
      chafa_canvas_config_set_canvas_mode(chafa.config, CHAFA_CANVAS_MODE_TRUECOLOR);
      break;
    case Graphics::Kitty:
      chafa_canvas_config_set_pixel_mode(chafa.config, CHAFA_PIXEL_MODE_KITTY);
      chafa_canvas_config_set_canvas_mode(chafa.config, CHAFA_CANVAS_MODE_TRUECOLOR);
      break;
  }

  // The sequences of a terminal with colours, sixel and kitty graphics; which of them are used
  // is decided above, not by what the environment says.
  chafa.term = DetectTerm("TERM=xterm-256color");
  for (const char* other : {"TERM=foot", "TERM=xterm-kitty"}) {
    ChafaTermInfo* more = DetectTerm(other);
    chafa_term_info_supplement(chafa.term, more);
    chafa_term_info_unref(more);
  }
  // The launcher's image under a number of its own, so that it can be deleted again; no cursor
  // movement and no answers from the terminal.
  const std::string begin = "\x1b_Ga=T,i=" + std::to_string(kKittyImageId) +
                            ",q=2,C=1,f=%1,s=%2,v=%3,c=%4,r=%5,m=1\x1b\\";
  if (chafa_term_info_set_seq(chafa.term, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1,
                              begin.c_str(), nullptr) == 0) {
    throw std::logic_error("libchafa refused the kitty image sequence");
  }
}

PictureOutput::~PictureOutput() = default;

std::vector<std::string> PictureOutput::Draw(const Image& image, const PicturePlace& place) {
  if (place.columns <= 0 || place.rows <= 0 || image.width <= 0 || image.height <= 0) return {};
  Chafa& chafa = *chafa_;
  chafa_set_n_threads(ThreadCanStart() ? -1 : 1);
  chafa_canvas_config_set_geometry(chafa.config, place.columns, place.rows);
  if (graphics_ != Graphics::Symbols) {
    const CellPixels cell = place.cell.width > 0 && place.cell.height > 0 ? place.cell : kUsualCell;
    chafa_canvas_config_set_cell_geometry(chafa.config, cell.width, cell.height);
  }
  ChafaCanvas* canvas = chafa_canvas_new(chafa.config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, image.rgb.data(), image.width,
                               image.height, image.width * 3);
  GString* printed = chafa_canvas_print(canvas, chafa.term);
  std::string drawn(printed->str, printed->len);
  g_string_free(printed, TRUE);
  chafa_canvas_unref(canvas);

  if (graphics_ != Graphics::Symbols) return {MoveTo(0, 0) + drawn};
  // libchafa ends each row with a colour reset and a new line; the rows are placed by cursor
  // position instead, as a new line on the bottom row would scroll.
  std::vector<std::string> rows;
  for (std::size_t start = 0; start < drawn.size() && static_cast<int>(rows.size()) < place.rows;) {
    const std::size_t end = std::min(drawn.find('\n', start), drawn.size());
    std::string row = MoveTo(0, static_cast<int>(rows.size()));
    // Each row from the plain colours, whichever rows were written before it.
    if (drawn.compare(start, 4, "\x1b[0m") != 0) row += "\x1b[0m";
    row.append(drawn, start, end - start);
    rows.push_back(std::move(row));
    start = end + 1;
  }
  return rows;
}

std::string PictureOutput::Remove() const {
  if (graphics_ != Graphics::Kitty) return {};
  // Upper-case I: the image's data goes too, not only its placement.
  return "\x1b_Ga=d,d=I,i=" + std::to_string(kKittyImageId) + ",q=2\x1b\\";
}

}  // namespace host::terminal
