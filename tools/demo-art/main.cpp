// demo-art: draws the demo's two pictures for the episode "NOCHE DE ZAFIROS", once in colours
// for MCGA and once in the four colours of CGA, as PNGs that dmpic turns into picture files.
//
// Picture 96 fills the screen: a night sky over an old town, the title in gold, and sapphires
// on the ground. Picture 97 is a banner 12 cells high: the launcher clears only the top 96
// lines before it, so the town and the gems of picture 96 stay on the screen beneath it.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "canvas.h"
#include "exact_math.h"
#include "frame/png_writer.h"
#include "lettering.h"
#include "os/whole_file.h"

namespace demo_art {
namespace {

// The colours of one form of the pictures, and whether its edges are smoothed. MCGA colours keep
// within 158, the brightest level that a picture's colour entry gives; CGA ones lie near black,
// cyan, magenta and white, so that the dithering has little to mix.
struct Look {
  Colour sky_top, sky_middle, sky_horizon;
  Colour star, star_dim;
  Colour moon, moon_shade;
  Colour far_hills, near_ground, town, window;
  Colour gem_dark, gem_mid, gem_light, gem_bright, gem_edge, glint;
  Colour glow;  // added to what lies round a gem; none in CGA
  Colour gold_top, gold_bottom, letter_outline, letter_shadow;
  Colour silver_top, silver_bottom;
  Colour frame, frame_dark;
  bool antialiased = true;
};

const Look kMcga = {
    .sky_top = {0, 2, 16},
    .sky_middle = {6, 12, 48},
    .sky_horizon = {40, 44, 104},
    .star = {158, 158, 158},
    .star_dim = {96, 108, 140},
    .moon = {158, 154, 118},
    .moon_shade = {112, 104, 80},
    .far_hills = {14, 16, 44},
    .near_ground = {3, 4, 16},
    .town = {6, 6, 22},
    .window = {158, 132, 56},
    .gem_dark = {0, 6, 52},
    .gem_mid = {10, 32, 118},
    .gem_light = {40, 84, 158},
    .gem_bright = {112, 146, 158},
    .gem_edge = {2, 4, 34},
    .glint = {158, 158, 158},
    .glow = {8, 24, 70},
    .gold_top = {158, 150, 84},
    .gold_bottom = {150, 92, 18},
    .letter_outline = {30, 10, 0},
    .letter_shadow = {0, 0, 6},
    .silver_top = {150, 156, 158},
    .silver_bottom = {70, 96, 150},
    .frame = {158, 132, 56},
    .frame_dark = {92, 60, 12},
    .antialiased = true,
};

const Look kCga = {
    .sky_top = {0, 0, 0},
    .sky_middle = {0, 0, 0},
    .sky_horizon = {0, 36, 42},
    .star = {255, 255, 255},
    .star_dim = {85, 255, 255},
    .moon = {255, 255, 255},
    .moon_shade = {85, 200, 220},
    .far_hills = {64, 22, 64},
    .near_ground = {0, 0, 0},
    .town = {0, 0, 0},
    .window = {255, 85, 255},
    .gem_dark = {0, 40, 40},
    .gem_mid = {60, 200, 200},
    .gem_light = {85, 255, 255},
    .gem_bright = {200, 255, 255},
    .gem_edge = {0, 0, 0},
    .glint = {255, 255, 255},
    .glow = {0, 0, 0},
    .gold_top = {255, 255, 255},
    .gold_bottom = {255, 85, 255},
    .letter_outline = {0, 0, 0},
    .letter_shadow = {0, 0, 0},
    .silver_top = {255, 255, 255},
    .silver_bottom = {85, 255, 255},
    .frame = {255, 85, 255},
    .frame_dark = {120, 40, 120},
    .antialiased = false,
};

// A small generator of our own, so that the stars fall the same way on every build.
class Random {
 public:
  explicit Random(std::uint32_t seed) : state_(seed) {}
  float Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return float(state_ >> 8) / float(1u << 24);
  }

 private:
  std::uint32_t state_;
};

void Sky(Canvas& canvas, const Look& look, float horizon) {
  canvas.Fill([&](float, float y) {
    const float t = std::clamp(y / horizon, 0.0f, 1.0f);
    return t < 0.6f ? Mix(look.sky_top, look.sky_middle, t / 0.6f)
                    : Mix(look.sky_middle, look.sky_horizon, (t - 0.6f) / 0.4f);
  });
}

// A star: a round core, and for the bright ones four thin rays.
void Star(Canvas& canvas, Point at, float size, Colour colour) {
  const float core = 0.45f + 0.5f * size;
  canvas.FillShape(
      {at.x - core, at.y - core, at.x + core, at.y + core},
      [&](float x, float y) { return Length(x - at.x, y - at.y) <= core; },
      [&](float, float) { return colour; });
  if (size < 1.2f) return;
  const float ray = 2.5f * size;
  for (const Point d : {Point{1, 0}, Point{0, 1}}) {
    canvas.FillShape(
        {at.x - ray, at.y - ray, at.x + ray, at.y + ray},
        [&](float x, float y) {
          const float along = std::abs((x - at.x) * d.x + (y - at.y) * d.y);
          const float across = std::abs((x - at.x) * d.y - (y - at.y) * d.x);
          return along <= ray && across <= 0.5f * (1 - along / ray) + 0.15f;
        },
        [&](float, float) { return colour; });
  }
}

void Stars(Canvas& canvas, const Look& look, int count, float bottom, std::uint32_t seed) {
  Random random(seed);
  for (int i = 0; i < count; ++i) {
    const Point at{random.Next() * float(canvas.width()), random.Next() * bottom};
    const float size = random.Next() < 0.12f ? 1.3f + random.Next() : random.Next() * 0.8f;
    Star(canvas, at, size, size > 0.6f ? look.star : look.star_dim);
  }
}

// A crescent: the moon's disc less a disc moved towards the upper right.
void Moon(Canvas& canvas, const Look& look, Point at, float radius) {
  canvas.FillShape(
      {at.x - radius, at.y - radius, at.x + radius, at.y + radius},
      [&](float x, float y) {
        return Length(x - at.x, y - at.y) <= radius &&
               Length(x - at.x - 0.45f * radius, y - at.y + 0.3f * radius) > 0.85f * radius;
      },
      [&](float x, float y) {
        return Mix(look.moon, look.moon_shade,
                   std::clamp((x - at.x + y - at.y) / (2 * radius) + 0.3f, 0.0f, 1.0f));
      });
}

float FarHill(float x) {
  return 146 + 5 * Sine(x / 37) + 3 * Sine(x / 13 + 1);
}
float NearGround(float x) {
  return 172 + 4 * Sine(x / 53 + 2) + 2 * Sine(x / 19);
}

// Roofs, a church spire and a castle tower on the far hills, with lit windows.
void Town(Canvas& canvas, const Look& look) {
  struct House {
    float left, width, wall, roof;
  };
  const House houses[] = {{14, 18, 10, 8},  {30, 14, 14, 7},  {42, 20, 9, 10},  {60, 12, 16, 6},
                          {70, 22, 11, 9},  {90, 16, 13, 8},  {200, 18, 12, 8}, {216, 14, 9, 7},
                          {228, 20, 14, 9}, {246, 16, 10, 8}, {300, 20, 11, 8}};
  std::vector<std::vector<Point>> shapes;
  for (const House& h : houses) {
    const float base = FarHill(h.left + h.width / 2) + 6;
    const float eaves = base - 6 - h.wall;
    shapes.push_back({{h.left, base},
                      {h.left, eaves},
                      {h.left + h.width / 2, eaves - h.roof},
                      {h.left + h.width, eaves},
                      {h.left + h.width, base}});
  }
  // The church: a nave and its spire.
  const float church = FarHill(120) + 6;
  shapes.push_back(
      {{106, church}, {106, church - 22}, {118, church - 30}, {130, church - 22}, {130, church}});
  shapes.push_back({{112, church - 20},
                    {112, church - 38},
                    {115.5f, church - 58},
                    {119, church - 38},
                    {119, church - 20}});
  // The castle tower with its battlements.
  const float castle = FarHill(275) + 6;
  std::vector<Point> tower = {{264, castle}, {264, castle - 40}};
  for (int i = 0; i < 4; ++i) {
    const float x = 264 + 6 * float(i);
    tower.insert(
        tower.end(),
        {{x, castle - 46}, {x + 3, castle - 46}, {x + 3, castle - 40}, {x + 6, castle - 40}});
  }
  tower.insert(tower.end(), {{288, castle - 46}, {290, castle - 46}, {290, castle}});
  shapes.push_back(tower);
  for (const auto& shape : shapes) {
    canvas.FillShape(
        BoundsOf(shape, 1), [&](float x, float y) { return InPolygon(shape, x, y); },
        [&](float, float) { return look.town; });
  }
  // Lit windows, two pixels by three.
  const Point windows[] = {{20, -9},   {35, -12},  {48, -8},   {64, -13}, {77, -10},
                           {95, -11},  {205, -10}, {233, -12}, {250, -8}, {306, -9},
                           {123, -14}, {274, -30}, {279, -18}};
  for (const Point w : windows) {
    const float y = FarHill(w.x) + 6 + w.y;
    canvas.FillShape(
        {w.x, y, w.x + 2, y + 3}, [&](float, float) { return true; },
        [&](float, float) { return look.window; });
  }
}

void Landscape(Canvas& canvas, const Look& look) {
  canvas.FillShape(
      {0, 130, float(canvas.width()), float(canvas.height())},
      [](float x, float y) { return y >= FarHill(x); },
      [&](float, float) { return look.far_hills; });
  Town(canvas, look);
  canvas.FillShape(
      {0, 160, float(canvas.width()), float(canvas.height())},
      [](float x, float y) { return y >= NearGround(x); },
      [&](float, float) { return look.near_ground; });
}

// A cut sapphire seen from the side: a crown of three faces over a pavilion of six, lit from
// the upper left, with a glow round it and a glint on its table.
void Gem(Canvas& canvas, const Look& look, Point centre, float width, float height) {
  const float half = width / 2;
  const float table = centre.y - 0.42f * height;
  const float girdle = centre.y - 0.1f * height;
  const Point culet{centre.x, centre.y + 0.58f * height};
  const float glow_radius = 0.9f * width;
  canvas.AddLight({centre.x - glow_radius, centre.y - glow_radius, centre.x + glow_radius,
                   centre.y + glow_radius},
                  look.glow, [&](float x, float y) {
                    const float d =
                        Length((x - centre.x) / glow_radius, (y - centre.y) / (0.7f * glow_radius));
                    return d >= 1 ? 0.0f : (1 - d) * (1 - d);
                  });

  const float top[] = {-0.56f * half, -0.19f * half, 0.19f * half, 0.56f * half};
  const float belt[] = {-half, -0.34f * half, 0.34f * half, half};
  const Colour crown[] = {look.gem_light, look.gem_bright, look.gem_mid};
  std::vector<std::pair<std::vector<Point>, Colour>> faces;
  faces.reserve(3 + 6);
  for (int i = 0; i < 3; ++i) {
    faces.push_back({{{centre.x + top[i], table},
                      {centre.x + top[i + 1], table},
                      {centre.x + belt[i + 1], girdle},
                      {centre.x + belt[i], girdle}},
                     crown[i]});
  }
  const Colour pavilion[] = {look.gem_mid,  look.gem_light, look.gem_mid,
                             look.gem_dark, look.gem_mid,   look.gem_dark};
  for (int i = 0; i < 6; ++i) {
    const float x0 = -half + width * float(i) / 6, x1 = -half + width * float(i + 1) / 6;
    faces.push_back({{{centre.x + x0, girdle}, {centre.x + x1, girdle}, culet}, pavilion[i]});
  }
  for (const auto& face_and_colour : faces) {
    const std::vector<Point>& face = face_and_colour.first;
    const Colour colour = face_and_colour.second;
    canvas.FillShape(
        BoundsOf(face, 1), [&](float x, float y) { return InPolygon(face, x, y); },
        [&](float, float) { return colour; });
  }
  // The edges of the faces, thin and dark.
  const float edge = std::max(0.5f, width / 70);
  for (const auto& face_and_colour : faces) {
    const std::vector<Point>& face = face_and_colour.first;
    for (std::size_t i = 0; i < face.size(); ++i) {
      const Point a = face[i], b = face[(i + 1) % face.size()];
      canvas.FillShape(
          BoundsOf({a, b}, edge + 1),
          [&](float x, float y) { return DistanceToSegment(a, b, x, y) <= edge; },
          [&](float, float) { return look.gem_edge; }, 0.8f);
    }
  }
  Star(canvas, {centre.x - 0.25f * half, table + 0.18f * height}, 0.9f + width / 40, look.glint);
}

void Gems(Canvas& canvas, const Look& look) {
  struct Placed {
    float x, y, width, height;
  };
  const Placed gems[] = {{54, 187, 22, 16},  {100, 182, 38, 27}, {160, 176, 58, 41},
                         {222, 182, 40, 28}, {270, 188, 24, 17}, {131, 192, 16, 11},
                         {193, 194, 14, 10}};
  for (const Placed& g : gems) Gem(canvas, look, {g.x, g.y}, g.width, g.height);
}

LetteringStyle Gold(const Look& look, float unit, float top) {
  LetteringStyle style;
  style.unit = unit;
  style.thickness = 1.05f;
  style.paint = [look, unit, top](float, float y) {
    return Mix(look.gold_top, look.gold_bottom, std::clamp((y - top) / (6 * unit), 0.0f, 1.0f));
  };
  style.outline = look.letter_outline;
  style.outline_px = 1.6f;
  style.shadow = look.letter_shadow;
  style.shadow_offset = {2.5f, 2.5f};
  return style;
}

Canvas FirstPicture(const Look& look) {
  Canvas canvas(320, 200);
  canvas.set_antialiased(look.antialiased);
  Sky(canvas, look, 150);
  Stars(canvas, look, 150, 150, 96);
  Moon(canvas, look, {292, 24}, 14);
  Landscape(canvas, look);
  Gems(canvas, look);
  DrawLettering(canvas, "NOCHE DE", 152, 12, Gold(look, 4.6f, 12));
  DrawLettering(canvas, "ZAFIROS", 160, 50, Gold(look, 6.2f, 50));
  return canvas;
}

void Frame(Canvas& canvas, const Look& look) {
  const float w = float(canvas.width()), h = float(canvas.height());
  const auto ring = [&](float inset, float thickness, Colour colour) {
    canvas.FillShape(
        {0, 0, w, h},
        [=](float x, float y) {
          const float d = std::min({x - inset, y - inset, w - inset - x, h - inset - y});
          return d >= 0 && d <= thickness;
        },
        [=](float, float) { return colour; });
  };
  ring(3, 3, look.frame);
  ring(3.5f, 0.8f, look.frame_dark);
  ring(9, 1, look.frame);
}

Canvas SecondPicture(const Look& look) {
  Canvas canvas(320, 96);
  canvas.set_antialiased(look.antialiased);
  Sky(canvas, look, 200);
  Stars(canvas, look, 45, 96, 97);
  Frame(canvas, look);
  DrawLettering(canvas, "ZEBOR KASTRIN", 160, 15, Gold(look, 3.9f, 15));
  LetteringStyle silver = Gold(look, 2.9f, 55);
  silver.paint = [&look](float, float y) {
    return Mix(look.silver_top, look.silver_bottom, std::clamp((y - 55) / 17.4f, 0.0f, 1.0f));
  };
  silver.shadow_offset = {2, 2};
  DrawLettering(canvas, "EN EUROPA (II)", 160, 55, silver);
  Gem(canvas, look, {38, 66}, 26, 18);
  Gem(canvas, look, {282, 66}, 26, 18);
  return canvas;
}

// The program's icon, `size` pixels square: the demo's largest sapphire under its moon and
// stars. Every length is given for 64 pixels and scaled.
Canvas Icon(int size) {
  const Look& look = kMcga;
  const float k = float(size) / 64;
  Canvas canvas(size, size);
  canvas.Fill([&](float, float y) {
    return Mix(look.sky_top, look.sky_horizon, std::clamp(y / float(size), 0.0f, 1.0f));
  });
  const Point stars[] = {{9, 10}, {22, 5}, {31, 16}, {6, 27}, {57, 30}, {40, 6}};
  for (std::size_t i = 0; i < std::size(stars); ++i) {
    Star(canvas, {stars[i].x * k, stars[i].y * k}, (i % 2 == 0 ? 1.3f : 0.6f) * std::max(k, 0.5f),
         i % 2 == 0 ? look.star : look.star_dim);
  }
  Moon(canvas, look, {50 * k, 13 * k}, 8 * k);
  Gem(canvas, look, {32 * k, 37 * k}, 50 * k, 35 * k);
  return canvas;
}

// The icon in full brightness: the pictures' colours keep within what MCGA shows, a desktop
// shows all of 0-255.
host::Image BrightIcon(int size) {
  host::Image image = Icon(size).ToImage();
  for (std::uint8_t& level : image.rgb) {
    level = static_cast<std::uint8_t>(std::min(255, level * 255 / 158));
  }
  return image;
}

// The programs' icon for Windows: an icon file with the icon at the sizes Windows shows, each a
// PNG image (which Windows Vista and later take at every size).
void WriteWindowsIcon(const std::filesystem::path& path) {
  constexpr int kSizes[] = {16, 20, 24, 32, 40, 48, 64, 128, 256};
  std::vector<std::vector<std::uint8_t>> images;
  for (const int size : kSizes) images.push_back(host::EncodeIconPng(BrightIcon(size)));
  std::vector<std::uint8_t> file;
  const auto put16 = [&](unsigned value) {
    file.push_back(static_cast<std::uint8_t>(value));
    file.push_back(static_cast<std::uint8_t>(value >> 8));
  };
  const auto put32 = [&](std::size_t value) {
    put16(static_cast<unsigned>(value & 0xFFFF));
    put16(static_cast<unsigned>(value >> 16));
  };
  // The directory: reserved, type 1 (icon), the count; then an entry for each image, 256
  // written as 0.
  put16(0);
  put16(1);
  put16(static_cast<unsigned>(std::size(kSizes)));
  std::size_t offset = 6 + 16 * std::size(kSizes);
  for (std::size_t i = 0; i < std::size(kSizes); ++i) {
    const auto side = static_cast<std::uint8_t>(kSizes[i] % 256);
    file.insert(file.end(), {side, side, 0, 0});  // width, height, no palette, reserved
    put16(1);                                     // planes
    put16(32);                                    // bits a pixel
    put32(images[i].size());
    put32(offset);
    offset += images[i].size();
  }
  for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());
  host::WriteWholeFile(path, file);
}

}  // namespace
}  // namespace demo_art

int main(int argc, char** argv) {
  const std::string usage =
      "usage: demo-art DIR\n  draws dm96-mcga.png, dm97-mcga.png, dm96-cga.png and dm97-cga.png "
      "into DIR\n       demo-art --icon SIZE OUT.png\n  draws the program's icon, SIZE pixels "
      "square (16 to 512)\n       demo-art --windows-icon OUT.ico\n  draws it as a Windows icon "
      "file\n";
  const bool icon = argc == 4 && std::string(argv[1]) == "--icon";
  const bool windows_icon = argc == 3 && std::string(argv[1]) == "--windows-icon";
  if (argc != 2 && !icon && !windows_icon) {
    std::fputs(usage.c_str(), stderr);
    return 2;
  }
  try {
    if (windows_icon) {
      demo_art::WriteWindowsIcon(argv[2]);
      return 0;
    }
    if (icon) {
      const int size = std::atoi(argv[2]);
      if (size < 16 || size > 512) {
        std::fputs(usage.c_str(), stderr);
        return 2;
      }
      host::WritePng(argv[3], demo_art::BrightIcon(size));
      return 0;
    }
    const std::filesystem::path directory = argv[1];
    std::filesystem::create_directories(directory);
    using demo_art::FirstPicture, demo_art::SecondPicture, demo_art::kMcga, demo_art::kCga;
    host::WritePng(directory / "dm96-mcga.png", FirstPicture(kMcga).ToImage());
    host::WritePng(directory / "dm97-mcga.png", SecondPicture(kMcga).ToImage());
    host::WritePng(directory / "dm96-cga.png", FirstPicture(kCga).ToImage());
    host::WritePng(directory / "dm97-cga.png", SecondPicture(kCga).ToImage());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "demo-art: %s\n", e.what());
    return 1;
  }
  return 0;
}
