#include "front_ends/terminal/picture_output.h"

#include <chafa.h>
#include <libimagequant.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>

#include "frame/cell_painter.h"
#include "frame/notice_line.h"
#include "frame/translation.h"
#include "front_ends/terminal/tty.h"

namespace host::terminal {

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
  std::string message = _("the picture library failed");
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

namespace {

// How much of a cell (in 64ths) the foreground of block element `glyph` covers.
int Coverage(char32_t glyph) {
  switch (glyph) {
    case U' ':
      return 0;
    case U'\u2588':
      return 64;
    case U'\u2580':  // the upper half
    case U'\u2590':  // the right half
    case U'\u259A':  // two quadrants, across
    case U'\u259E':
      return 32;
    case U'\u2594':  // the upper eighth
    case U'\u2595':  // the right eighth
      return 8;
    case U'\u2596':  // one quadrant
    case U'\u2597':
    case U'\u2598':
    case U'\u259D':
      return 16;
    case U'\u2599':  // three quadrants
    case U'\u259B':
    case U'\u259C':
    case U'\u259F':
      return 48;
    default:
      break;
  }
  if (glyph >= U'\u2581' && glyph <= U'\u2587') return 8 * static_cast<int>(glyph - U'\u2580');
  if (glyph >= U'\u2589' && glyph <= U'\u258F')
    return 8 * (8 - static_cast<int>(glyph - U'\u2588'));
  return 32;
}

// A colour in OKLab, where distances are about as the eye sees them.
struct Lab {
  float l = 0, a = 0, b = 0;
};

float Linear(std::uint8_t level) {
  const float v = static_cast<float>(level) / 255.0F;
  return v <= 0.04045F ? v / 12.92F : std::pow((v + 0.055F) / 1.055F, 2.4F);
}

Lab ToLab(Rgb colour) {
  const float r = Linear(colour.r), g = Linear(colour.g), b = Linear(colour.b);
  const float l = std::cbrt(0.4122214708F * r + 0.5363325363F * g + 0.0514459929F * b);
  const float m = std::cbrt(0.2119034982F * r + 0.6806995451F * g + 0.1073969566F * b);
  const float s = std::cbrt(0.0883024619F * r + 0.2817188376F * g + 0.6299787005F * b);
  return {0.2104542553F * l + 0.7936177850F * m - 0.0040720468F * s,
          1.9779984951F * l - 2.4285922050F * m + 0.4505937099F * s,
          0.0259040371F * l + 0.7827717662F * m - 0.8086757660F * s};
}

float Distance(const Lab& x, const Lab& y) {
  const float dl = x.l - y.l, da = x.a - y.a, db = x.b - y.b;
  return dl * dl + da * da + db * db;
}

Rgb Unpacked(gint packed) {
  const auto value = static_cast<std::uint32_t>(packed);
  return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value)};
}

}  // namespace
}  // namespace host::terminal

// libimagequant shares its work out through OpenMP. A picture's few thousand colours are not
// worth threads, which would only spin beside libchafa's, or end the process where none can
// start: one is held to.
extern "C" void omp_set_num_threads(int count);

namespace host::terminal {
namespace {

// Up to `count` colours that stand for `weights` (each colour with how much of the screen it
// covers): the colours themselves where they are no more, else libimagequant's choice, which
// keeps `kept` among them.
std::vector<Rgb> FewerColours(const std::map<std::uint32_t, unsigned>& weights, std::size_t count,
                              const std::vector<Rgb>& kept) {
  std::vector<Rgb> colours;
  if (weights.size() <= count) {
    for (const auto& [packed, weight] : weights)
      colours.push_back(Unpacked(static_cast<gint>(packed)));
    return colours;
  }
  liq_attr* attributes = liq_attr_create();
  liq_set_max_colors(attributes, static_cast<int>(count));
  liq_set_speed(attributes, 5);  // as close as slower settings here, in a third of the time
  liq_histogram* histogram = liq_histogram_create(attributes);
  std::vector<liq_histogram_entry> entries;
  for (const auto& [packed, weight] : weights) {
    const Rgb colour = Unpacked(static_cast<gint>(packed));
    entries.push_back({{colour.r, colour.g, colour.b, 255}, weight});
  }
  liq_histogram_add_colors(histogram, attributes, entries.data(), static_cast<int>(entries.size()),
                           0);
  for (const Rgb colour : kept) {
    liq_histogram_add_fixed_color(histogram, {colour.r, colour.g, colour.b, 255}, 0);
  }
  liq_result* result = nullptr;
  if (liq_histogram_quantize(histogram, attributes, &result) == LIQ_OK) {
    const liq_palette* palette = liq_get_palette(result);
    for (unsigned i = 0; i < palette->count; ++i) {
      colours.push_back({palette->entries[i].r, palette->entries[i].g, palette->entries[i].b});
    }
    liq_result_destroy(result);
  }
  liq_histogram_destroy(histogram);
  liq_attr_destroy(attributes);
  return colours;
}

// The SGR parameters of slot `index` as the foreground or background.
std::string SlotParameters(int index, bool foreground, ColourEncoding encoding) {
  if (encoding == ColourEncoding::Ansi256) {
    return (foreground ? "38;5;" : "48;5;") + std::to_string(index);
  }
  const int base = (foreground ? 30 : 40) + (index >= 8 ? 60 : 0);
  return std::to_string(base + index % 8);
}

std::string Utf8(char32_t glyph) {
  std::string out;
  if (glyph < 0x80) {
    out += static_cast<char>(glyph);
  } else if (glyph < 0x800) {
    out += static_cast<char>(0xC0 | (glyph >> 6));
    out += static_cast<char>(0x80 | (glyph & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (glyph >> 12));
    out += static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (glyph & 0x3F));
  }
  return out;
}

std::string Hex2(std::uint8_t level) {
  static constexpr char kDigits[] = "0123456789abcdef";
  return {kDigits[level >> 4], kDigits[level & 0x0F]};
}

}  // namespace

PaletteSlots SlotsFor(ColourEncoding encoding, const std::vector<std::string>& reported) {
  int first = 0, end = 0;
  switch (encoding) {
    case ColourEncoding::Ansi256:
      // The 16 below are the text screens' (and themed by the user); the pictures take the rest.
      first = 16;
      end = 256;
      break;
    case ColourEncoding::Ansi16:
      end = 16;
      break;
    case ColourEncoding::Ansi8:
      end = 8;
      break;
    case ColourEncoding::TrueColour:
      return {};
  }
  PaletteSlots slots;
  for (int index = first; index < end; ++index) {
    const auto i = static_cast<std::size_t>(index);
    if (i >= reported.size() || reported[i].empty()) return {};
    slots.indices.push_back(index);
    slots.held.push_back(reported[i]);
  }
  return slots;
}

struct PictureOutput::Chafa {
  ChafaSymbolMap* symbols = nullptr;
  ChafaCanvasConfig* config = nullptr;
  ChafaCanvasConfig* slots_config = nullptr;  // 24-bit cells, for pictures in palette slots
  ChafaTermInfo* term = nullptr;
  ~Chafa() {
    if (term != nullptr) chafa_term_info_unref(term);
    if (slots_config != nullptr) chafa_canvas_config_unref(slots_config);
    if (config != nullptr) chafa_canvas_config_unref(config);
    if (symbols != nullptr) chafa_symbol_map_unref(symbols);
  }
};

PictureOutput::PictureOutput(Graphics graphics, ColourEncoding encoding, SymbolSet symbols,
                             PaletteSlots slots)
    : graphics_(graphics),
      encoding_(encoding),
      chafa_(std::make_unique<Chafa>()),
      slots_(graphics == Graphics::Symbols && encoding != ColourEncoding::TrueColour
                 ? std::move(slots)
                 : PaletteSlots{}),
      slot_colours_(slots_.indices.size()) {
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

  if (!slots_.empty()) {
    omp_set_num_threads(1);
    chafa.slots_config = chafa_canvas_config_copy(chafa.config);
    chafa_canvas_config_set_canvas_mode(chafa.slots_config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_dither_mode(chafa.slots_config, CHAFA_DITHER_MODE_NONE);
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
  chafa_set_n_threads(ThreadCanStart() ? -1 : 1);
  if (!slots_.empty()) {
    last_image_ = image;
    last_place_ = place;
    return DrawInSlots(image, place);
  }
  Chafa& chafa = *chafa_;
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

std::vector<std::string> PictureOutput::DrawInSlots(const Image& image, const PicturePlace& place) {
  Chafa& chafa = *chafa_;
  chafa_canvas_config_set_geometry(chafa.slots_config, place.columns, place.rows);
  ChafaCanvas* canvas = chafa_canvas_new(chafa.slots_config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, image.rgb.data(), image.width,
                               image.height, image.width * 3);
  struct Shown {
    char32_t glyph;
    std::uint32_t fg, bg;
  };
  std::vector<Shown> cells;
  std::map<std::uint32_t, unsigned> weights;
  for (int y = 0; y < place.rows; ++y) {
    for (int x = 0; x < place.columns; ++x) {
      const char32_t glyph = chafa_canvas_get_char_at(canvas, x, y);
      gint fg = 0, bg = 0;
      chafa_canvas_get_colors_at(canvas, x, y, &fg, &bg);
      const int covered = Coverage(glyph);
      const auto packed_fg = static_cast<std::uint32_t>(fg) & 0xFFFFFFu;
      const auto packed_bg = static_cast<std::uint32_t>(bg) & 0xFFFFFFu;
      if (covered > 0) weights[packed_fg] += static_cast<unsigned>(covered);
      if (covered < 64) weights[packed_bg] += static_cast<unsigned>(64 - covered);
      cells.push_back({glyph, packed_fg, packed_bg});
    }
  }
  chafa_canvas_unref(canvas);

  // The screen's own colours (a CGA picture's four) stay exact where they take at most half the
  // slots; the cells' blends of them share the rest. Each colour goes in a slot, one that holds
  // it already keeps it.
  std::vector<Rgb> own;
  for (std::size_t i = 0; i + 2 < image.rgb.size() && own.size() * 2 <= slots_.indices.size();
       i += 3) {
    const Rgb colour{image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
    if (std::find(own.begin(), own.end(), colour) == own.end()) own.push_back(colour);
  }
  if (own.size() * 2 > slots_.indices.size()) own.clear();
  const std::vector<Rgb> colours = FewerColours(weights, slots_.indices.size(), own);
  std::vector<int> slot_of_colour(colours.size(), -1);
  std::vector<bool> slot_used(slots_.indices.size(), false);
  for (std::size_t c = 0; c < colours.size(); ++c) {
    for (std::size_t k = 0; k < slot_colours_.size(); ++k) {
      if (!slot_used[k] && slot_colours_[k] == colours[c]) {
        slot_of_colour[c] = static_cast<int>(k);
        slot_used[k] = true;
        break;
      }
    }
  }
  std::size_t free_slot = 0;
  for (std::size_t c = 0; c < colours.size(); ++c) {
    if (slot_of_colour[c] >= 0) continue;
    while (slot_used[free_slot]) ++free_slot;
    slot_used[free_slot] = true;
    slot_of_colour[c] = static_cast<int>(free_slot);
    slot_colours_[free_slot] = colours[c];
    const Rgb colour = colours[c];
    palette_change_ += "\x1b]4;" + std::to_string(slots_.indices[free_slot]) +
                       ";rgb:" + Hex2(colour.r) + "/" + Hex2(colour.g) + "/" + Hex2(colour.b) +
                       "\x1b\\";
  }

  // Each cell's colours as the nearest of the picture's.
  std::vector<Lab> labs;
  labs.reserve(colours.size());
  for (const Rgb colour : colours) labs.push_back(ToLab(colour));
  std::map<std::uint32_t, int> slot_of;
  const auto slot = [&](std::uint32_t packed) {
    const auto found = slot_of.find(packed);
    if (found != slot_of.end()) return found->second;
    const Lab lab = ToLab(Unpacked(static_cast<gint>(packed)));
    std::size_t best = 0;
    for (std::size_t c = 1; c < labs.size(); ++c) {
      if (Distance(lab, labs[c]) < Distance(lab, labs[best])) best = c;
    }
    const int index = labs.empty() ? slots_.indices[0]
                                   : slots_.indices[static_cast<std::size_t>(slot_of_colour[best])];
    slot_of.emplace(packed, index);
    return index;
  };

  std::vector<std::string> rows;
  for (int y = 0; y < place.rows; ++y) {
    std::string row = MoveTo(0, y) + "\x1b[0m";
    int fg = -1, bg = -1;
    for (int x = 0; x < place.columns; ++x) {
      const Shown& cell = cells[static_cast<std::size_t>(y * place.columns + x)];
      const int covered = Coverage(cell.glyph);
      std::string parameters;
      if (covered > 0 && slot(cell.fg) != fg) {
        fg = slot(cell.fg);
        parameters += SlotParameters(fg, true, encoding_);
      }
      if (covered < 64 && slot(cell.bg) != bg) {
        bg = slot(cell.bg);
        if (!parameters.empty()) parameters += ';';
        parameters += SlotParameters(bg, false, encoding_);
      }
      if (!parameters.empty()) row += "\x1b[" + parameters + "m";
      row += Utf8(cell.glyph);
    }
    rows.push_back(row + "\x1b[0m");
  }
  return rows;
}

bool PictureOutput::palette_taken() const {
  return std::any_of(slot_colours_.begin(), slot_colours_.end(),
                     [](const std::optional<Rgb>& colour) { return colour.has_value(); });
}

std::string PictureOutput::GivePaletteBack() {
  std::string out;
  for (std::size_t k = 0; k < slot_colours_.size(); ++k) {
    if (!slot_colours_[k]) continue;
    out += "\x1b]4;" + std::to_string(slots_.indices[k]) + ";" + slots_.held[k] + "\x1b\\";
    slot_colours_[k].reset();
  }
  palette_change_.clear();
  return out;
}

std::vector<std::string> PictureOutput::DrawLastInOwnColours() {
  if (last_image_.rgb.empty()) return {};
  PaletteSlots slots = std::exchange(slots_, {});
  std::vector<std::string> rows = Draw(last_image_, last_place_);
  slots_ = std::move(slots);
  return rows;
}

std::string PictureOutput::Remove() const {
  if (graphics_ != Graphics::Kitty) return {};
  // Upper-case I: the image's data goes too, not only its placement.
  return "\x1b_Ga=d,d=I,i=" + std::to_string(kKittyImageId) + ",q=2\x1b\\";
}

}  // namespace host::terminal
