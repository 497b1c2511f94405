// What one frame costs the window at a size: the window front end's screen (SdlScreen) drawing
// the title screen (640 x 400) and a graphics screen (320 x 200) at 4:3 into a window of each
// size asked for, timed over repeated draws, with the renderer the run chooses (the software
// renderer into the window's framebuffer up to kLargestSoftwareDesktop, SDL_RENDER_DRIVER names
// another). Run it on an X server large enough for the sizes (bench/window_frame.sh).
//   window_frame [WIDTHxHEIGHT...]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/console_font.h"
#include "front_ends/window/sdl_handles.h"
#include "front_ends/window/sdl_screen.h"

namespace {

using Clock = std::chrono::steady_clock;

host::Image Stripes(int width, int height) {
  host::Image image{width, height, {}};
  image.rgb.resize(static_cast<std::size_t>(width * height) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * width + x) * 3;
      image.rgb[i] = static_cast<std::uint8_t>((x / 3 + y) * 37);
      image.rgb[i + 1] = static_cast<std::uint8_t>(x * 5);
      image.rgb[i + 2] = static_cast<std::uint8_t>(y * 3);
    }
  }
  return image;
}

// The median time of one Show, in ms, over `runs` draws.
double TimeShow(host::window::SdlScreen& screen, const host::Image& image, int runs) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    screen.Show(image);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    SDL_PumpEvents();
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> sizes(argv + 1, argv + argc);
  if (sizes.empty()) sizes = {"640x480", "1280x960", "1920x1080", "2560x1440", "3840x2160"};
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const host::window::SdlSubsystems video(SDL_INIT_VIDEO);
  if (!video.ok()) {
    std::fprintf(stderr, "window_frame: %s\n", SDL_GetError());
    return 1;
  }
  const host::ConsoleFont font = host::ConsoleFont::Load(host::ConsoleFont::DefaultPath());
  const host::window::WindowWords words;
  host::window::SdlScreen screen("window_frame", {640, 400}, false, false, words, font);
  const host::Image text = Stripes(640, 400);
  const host::Image graphics = Stripes(320, 200);
  std::printf("renderer: %s\n",
              screen.software() ? "software, into the window's framebuffer" : "accelerated");
  for (const std::string& size : sizes) {
    int width = 0;
    int height = 0;
    if (std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2) continue;
    SDL_SetWindowSize(screen.window(), width, height);
    for (int i = 0; i < 20; ++i) {
      SDL_PumpEvents();
      SDL_Delay(5);
    }
    screen.Show(text);  // the textures at this size, made outside the timing
    const double text_ms = TimeShow(screen, text, 21);
    const double graphics_ms = TimeShow(screen, graphics, 21);
    std::printf("%s: text screen %.2f ms, graphics screen %.2f ms a frame (drawn %d x %d)\n",
                size.c_str(), text_ms, graphics_ms, screen.drawn_size().width,
                screen.drawn_size().height);
  }
  return 0;
}
