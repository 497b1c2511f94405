#include <cstdlib>
#include <cstring>
#include <memory>

#include "frame/console_font.h"
#include "os/environment.h"
#include "sdl_calls.h"
#include "stand_in.h"

namespace stand_in {
namespace {

constexpr int kMargin = 16;
constexpr int kScale = 2;
constexpr Uint32 kBackground = 0xFF000080;  // dark blue, as ARGB
constexpr Uint32 kForeground = 0xFFFFFF55;  // yellow

struct SdlVideo {
  bool ok = Sdl()->SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  ~SdlVideo() {
    if (ok) Sdl()->SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

struct WindowDeleter {
  void operator()(SDL_Window* w) const { Sdl()->SDL_DestroyWindow(w); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* r) const { Sdl()->SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
  void operator()(SDL_Texture* t) const { Sdl()->SDL_DestroyTexture(t); }
};

// A window on a screen someone looks at: SDL's dummy and off-screen drivers are no display.
bool RealDisplay() {
  const char* driver = Sdl()->SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "dummy") != 0 &&
         std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "evdev") != 0;
}

// The message in the console font, one pixel per dot.
std::vector<Uint32> Draw(const host::ConsoleFont* font, int width, int height) {
  std::vector<Uint32> pixels(static_cast<std::size_t>(width * height), kBackground);
  if (font == nullptr) return pixels;
  int y0 = kMargin / kScale;
  for (const std::string& line : Message()) {
    int x0 = kMargin / kScale;
    for (const char c : line) {
      for (int y = 0; y < font->height(); ++y) {
        const std::uint8_t row = font->Row(static_cast<std::uint8_t>(c), y);
        for (int x = 0; x < 8; ++x) {
          if ((row & (0x80 >> x)) == 0) continue;
          const int px = x0 + x, py = y0 + y;
          if (px < width && py < height)
            pixels[static_cast<std::size_t>(py * width + px)] = kForeground;
        }
      }
      x0 += 8;
    }
    y0 += font->height();
  }
  return pixels;
}

}  // namespace

std::optional<int> ChooseInWindow() {
  // SDL2 is loaded only now, with a display to show the window on.
  if (!host::DisplayAvailable() || Sdl() == nullptr) return std::nullopt;
  SdlVideo video;
  if (!video.ok || !RealDisplay()) return std::nullopt;

  std::optional<host::ConsoleFont> font;
  try {
    font = host::ConsoleFont::Load(host::ConsoleFont::DefaultPath());
  } catch (const std::exception&) {
    // Without the font the window's title still says what to press.
  }
  std::size_t longest = 0;
  for (const std::string& line : Message()) longest = std::max(longest, line.size());
  const int glyph_height = font ? font->height() : 16;
  const int width = static_cast<int>(longest) * 8 + 2 * kMargin / kScale;
  const int height = static_cast<int>(Message().size()) * glyph_height + 2 * kMargin / kScale;

  std::unique_ptr<SDL_Window, WindowDeleter> window(Sdl()->SDL_CreateWindow(
      "zk2.exe (stand-in game): 1 = to be continued, 0 or Esc = the end", SDL_WINDOWPOS_CENTERED,
      SDL_WINDOWPOS_CENTERED, width * kScale, height * kScale, 0));
  if (!window) return std::nullopt;
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer(
      Sdl()->SDL_CreateRenderer(window.get(), -1, 0));
  if (!renderer) return std::nullopt;
  std::unique_ptr<SDL_Texture, TextureDeleter> texture(Sdl()->SDL_CreateTexture(
      renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height));
  if (!texture) return std::nullopt;
  const std::vector<Uint32> pixels = Draw(font ? &*font : nullptr, width, height);
  Sdl()->SDL_UpdateTexture(texture.get(), nullptr, pixels.data(), width * 4);

  for (;;) {
    Sdl()->SDL_RenderClear(renderer.get());
    Sdl()->SDL_RenderCopy(renderer.get(), texture.get(), nullptr, nullptr);
    Sdl()->SDL_RenderPresent(renderer.get());
    SDL_Event event;
    if (Sdl()->SDL_WaitEventTimeout(&event, 100) == 0) continue;
    if (event.type == SDL_QUIT) return kTheEnd;
    if (event.type != SDL_KEYDOWN) continue;
    switch (event.key.keysym.sym) {
      case SDLK_1:
      case SDLK_KP_1:
        return kToBeContinued;
      case SDLK_0:
      case SDLK_KP_0:
      case SDLK_ESCAPE:
        return kTheEnd;
      default:
        break;
    }
  }
}

}  // namespace stand_in
