#include "front_ends/window/sdl_screen.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/translation.h"
#include "front_ends/window/desktop_events.h"

namespace host::window {
namespace {

// The enlarged texture stays within this many pixels (64 MiB) whatever the display.
constexpr long kLargestEnlargedPixels = 16L * 1024 * 1024;

std::runtime_error SdlError(const std::string& what) {
  return std::runtime_error(what + ": " + SDL_GetError());
}

// The pixels of `image` as 32-bit 0x00RRGGBB words, the form of SDL_PIXELFORMAT_RGB888 and of
// the usual window framebuffer, so that SDL copies and scales them without a conversion.
std::vector<std::uint32_t> Words32(const Image& image) {
  std::vector<std::uint32_t> words(static_cast<std::size_t>(image.width) *
                                   static_cast<std::size_t>(image.height));
  for (std::size_t i = 0; i < words.size(); ++i) {
    words[i] = static_cast<std::uint32_t>(image.rgb[i * 3]) << 16 |
               static_cast<std::uint32_t>(image.rgb[i * 3 + 1]) << 8 | image.rgb[i * 3 + 2];
  }
  return words;
}

// The renderer for this run (see the header): SDL's own choice when SDL_RENDER_DRIVER names
// one, the accelerated one on a very large desktop with a graphics card, else the software
// renderer.
SDL_Renderer* MakeRenderer(SDL_Window* window, PixelSize desktop, bool& software) {
  const char* chosen = std::getenv("SDL_RENDER_DRIVER");
  const bool large = static_cast<long>(desktop.width) * desktop.height > kLargestSoftwareDesktop &&
                     GraphicsCardPresent();
  const auto accelerated = [window] {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  };
  SDL_Renderer* renderer = nullptr;
  if ((chosen != nullptr && *chosen != '\0') || large) renderer = accelerated();
  if (renderer == nullptr) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  // A video driver with no framebuffer of the window's own (SDL's Wayland driver) has only the
  // accelerated renderer.
  if (renderer == nullptr) renderer = accelerated();
  SDL_RendererInfo info{};
  software = renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 &&
             (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  return renderer;
}

}  // namespace

SdlScreen::SdlScreen(const char* title, PixelSize largest_screen, bool square_pixels,
                     bool fullscreen, const WindowWords& words, const ConsoleFont& font)
    : square_pixels_(square_pixels), words_(words), font_(font) {
  const PixelSize shown = ShownSize(largest_screen, square_pixels);
  SDL_Rect usable{0, 0, shown.width, shown.height};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, shown.width, shown.height};
  SDL_Rect whole = usable;
  if (SDL_GetDisplayBounds(0, &whole) != 0) whole = usable;
  const int factor = LargestFittingFactor(shown, {usable.w, usable.h});
  window_.reset(SDL_CreateWindow(
      title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, shown.width * factor,
      shown.height * factor, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN));
  if (!window_) throw SdlError(_("cannot open the window"));
  SDL_SetWindowMinimumSize(window_.get(), shown.width / 2, shown.height / 2);

  renderer_.reset(MakeRenderer(window_.get(), {whole.w, whole.h}, software_));
  if (!renderer_) throw SdlError(_("cannot draw in the window"));
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_.get(), &info) == 0 && info.max_texture_width > 0 &&
      info.max_texture_height > 0) {
    largest_texture_ = {info.max_texture_width, info.max_texture_height};
  }
  // Full screen before it is shown: the desktop never sees the window at its other size.
  if (fullscreen) ToggleFullscreen();
  // Shown only now: a renderer may have had SDL make the window anew for its own visual. Until
  // the PC's first screen it shows a black one, which a box told before the title lies over.
  SDL_ShowWindow(window_.get());
  const auto pixels = static_cast<std::size_t>(largest_screen.width * largest_screen.height) * 3;
  Show(Image{largest_screen.width, largest_screen.height, std::vector<std::uint8_t>(pixels, 0)});
}

void SdlScreen::Show(Image image) {
  if (image.width <= 0 || image.height <= 0) return;
  shown_ = std::move(image);
  if (Upload()) Draw();
}

bool SdlScreen::Upload() {
  const PixelSize size{shown_.width, shown_.height};
  if (size.width <= 0) return false;
  if (!screen_texture_ || size != screen_size_) {
    screen_texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                            SDL_TEXTUREACCESS_STREAMING, size.width, size.height));
    if (!screen_texture_) return false;
    SDL_SetTextureScaleMode(screen_texture_.get(), SDL_ScaleModeNearest);
    screen_size_ = size;
  }
  const std::vector<std::uint32_t> words = Words32(shown_);
  SDL_UpdateTexture(screen_texture_.get(), nullptr, words.data(), shown_.width * 4);
  return true;
}

void SdlScreen::RecoverTextures() {
  screen_texture_.reset();
  enlarged_texture_.reset();
  enlarged_factor_ = 0;
  if (Upload()) Draw();
}

bool SdlScreen::EnsureTextures(PixelSize screen, int whole_factor) {
  if (enlarged_texture_ && enlarged_factor_ == whole_factor) return true;
  enlarged_texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                            SDL_TEXTUREACCESS_TARGET, screen.width * whole_factor,
                                            screen.height * whole_factor));
  enlarged_factor_ = enlarged_texture_ ? whole_factor : 0;
  if (!enlarged_texture_) return false;
  SDL_SetTextureScaleMode(enlarged_texture_.get(), SDL_ScaleModeLinear);
  return true;
}

void SdlScreen::Draw() {
  SDL_Renderer* renderer = renderer_.get();
  if (!screen_texture_) return;
  int output_width = 0;
  int output_height = 0;
  if (SDL_GetRendererOutputSize(renderer, &output_width, &output_height) != 0) return;
  int limit = std::max(1, std::min(largest_texture_.width / screen_size_.width,
                                   largest_texture_.height / screen_size_.height));
  while (limit > 1 && static_cast<long>(screen_size_.width) * limit * screen_size_.height * limit >
                          kLargestEnlargedPixels) {
    --limit;
  }
  const ViewLayout layout =
      LayOutView({output_width, output_height}, screen_size_, square_pixels_, limit);
  const SDL_Rect destination{layout.destination.x, layout.destination.y, layout.destination.width,
                             layout.destination.height};
  drawn_size_ = {destination.w, destination.h};
  const int k = layout.whole_factor;
  const bool exact_multiple =
      destination.w == screen_size_.width * k && destination.h == screen_size_.height * k;

  SDL_Texture* source = screen_texture_.get();
  if (!exact_multiple && SDL_RenderTargetSupported(renderer) && EnsureTextures(screen_size_, k)) {
    SDL_SetRenderTarget(renderer, enlarged_texture_.get());
    SDL_RenderCopy(renderer, screen_texture_.get(), nullptr, nullptr);
    source = enlarged_texture_.get();
  }
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, source, nullptr, &destination);
  DrawWords({output_width, output_height}, layout.destination);
  SDL_RenderPresent(renderer);
}

void SdlScreen::DrawWords(PixelSize output, const PixelRect& picture) {
  const int scale = WordsScale(picture);
  const int columns = std::max(1, picture.width / scale / 8);
  const Image line = words_.DrawNoticeLine(font_, columns);
  if (line.width > 0) {
    const PixelSize size{line.width * scale, line.height * scale};
    DrawImage(line, NoticeLinePlace(output, picture, size));
  }
  const Image box = words_.DrawBox(font_, columns - 4);
  if (box.width > 0) {
    const PixelSize size{box.width * scale, box.height * scale};
    DrawImage(box, {picture.x + (picture.width - size.width) / 2,
                    picture.y + (picture.height - size.height) / 2, size.width, size.height});
  }
}

void SdlScreen::DrawImage(const Image& image, const PixelRect& where) {
  const TextureHandle texture(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                                SDL_TEXTUREACCESS_STATIC, image.width,
                                                image.height));
  if (!texture) return;
  SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);
  const std::vector<std::uint32_t> words = Words32(image);
  SDL_UpdateTexture(texture.get(), nullptr, words.data(), image.width * 4);
  const SDL_Rect rect{where.x, where.y, where.width, where.height};
  SDL_RenderCopy(renderer_.get(), texture.get(), nullptr, &rect);
}

void SdlScreen::ToggleFullscreen() {
  SDL_Window* window = window_.get();
  if (windowed_) {
    // Back from the full screen made by hand, to the window as it was.
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, windowed_->w, windowed_->h);
    SDL_SetWindowPosition(window, windowed_->x, windowed_->y);
    windowed_.reset();
    return;
  }
  const Uint32 flags = SDL_GetWindowFlags(window);
  const bool fullscreen = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (fullscreen || WindowManagerTakesFullScreen(window)) {
    SDL_SetWindowFullscreen(window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  // With no window manager to make it so, SDL would only believe the window full screen; the
  // window is made to cover its display instead, with no frame, as the X server lets a client do.
  SDL_Rect place{};
  SDL_Rect display{};
  SDL_GetWindowPosition(window, &place.x, &place.y);
  SDL_GetWindowSize(window, &place.w, &place.h);
  if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &display) != 0) return;
  windowed_ = place;
  SDL_SetWindowBordered(window, SDL_FALSE);
  SDL_SetWindowPosition(window, display.x, display.y);
  SDL_SetWindowSize(window, display.w, display.h);
  SDL_RaiseWindow(window);
}

}  // namespace host::window
