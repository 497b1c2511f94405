#include "front_ends/window/sdl_screen.h"

#include <algorithm>
#include <string>

namespace host::window {
namespace {

// The enlarged texture stays within this many pixels (64 MiB) whatever the display.
constexpr long kLargestEnlargedPixels = 16L * 1024 * 1024;

std::runtime_error SdlError(const std::string& what) {
  return std::runtime_error(what + ": " + SDL_GetError());
}

}  // namespace

SdlScreen::SdlScreen(const char* title, PixelSize largest_screen, bool square_pixels)
    : square_pixels_(square_pixels) {
  const PixelSize shown = ShownSize(largest_screen, square_pixels);
  SDL_Rect usable{0, 0, shown.width, shown.height};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, shown.width, shown.height};
  const int factor = LargestFittingFactor(shown, {usable.w, usable.h});
  window_.reset(SDL_CreateWindow(
      title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, shown.width * factor,
      shown.height * factor, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN));
  if (!window_) throw SdlError("cannot open the window");
  SDL_SetWindowMinimumSize(window_.get(), shown.width / 2, shown.height / 2);

  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1,
                                     SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE));
  if (!renderer_) {
    renderer_.reset(
        SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
  }
  if (!renderer_) throw SdlError("cannot draw in the window");
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_.get(), &info) == 0 && info.max_texture_width > 0 &&
      info.max_texture_height > 0) {
    largest_texture_ = {info.max_texture_width, info.max_texture_height};
  }
  // Shown only now: a renderer may have had SDL make the window anew for its own visual.
  SDL_ShowWindow(window_.get());
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderPresent(renderer_.get());
}

void SdlScreen::Show(Image image) {
  if (image.width <= 0 || image.height <= 0) return;
  shown_ = std::move(image);
  const PixelSize size{shown_.width, shown_.height};
  if (!screen_texture_ || size != screen_size_) {
    screen_texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB24,
                                            SDL_TEXTUREACCESS_STREAMING, size.width, size.height));
    if (!screen_texture_) return;
    SDL_SetTextureScaleMode(screen_texture_.get(), SDL_ScaleModeNearest);
    screen_size_ = size;
  }
  SDL_UpdateTexture(screen_texture_.get(), nullptr, shown_.rgb.data(), shown_.width * 3);
  Draw();
}

void SdlScreen::RecoverTextures() {
  screen_texture_.reset();
  enlarged_texture_.reset();
  enlarged_factor_ = 0;
  ShowAgain();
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
  SDL_RenderPresent(renderer);
}

void SdlScreen::ToggleFullscreen() {
  const Uint32 flags = SDL_GetWindowFlags(window_.get());
  const bool fullscreen = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace host::window
