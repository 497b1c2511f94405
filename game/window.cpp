// The stand-in's window: where the launcher's window was, at its size (or in full screen as it
// was), with the screen that the launcher left (picture 97) drawn as the launcher draws it, and
// the question in a box over it, as a DOS game starts on the PC's screen. Started by hand, with
// no launcher's screen to start on, the box alone, on black.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "frame/console_font.h"
#include "frame/font_text.h"
#include "frame/image_scale.h"
#include "frame/window_place.h"
#include "handoff/dosbox/screen_file.h"
#include "handoff/game_runner.h"
#include "os/environment.h"
#include "sdl_calls.h"
#include "stand_in.h"

namespace stand_in {
namespace {

// Yellow on blue in a white frame, in the text screen's colours.
const host::TextBoxStyle kBoxStyle{
    {0xFF, 0xFF, 0x55}, {0x00, 0x00, 0xAA}, host::Rgb{0xFF, 0xFF, 0xFF}, 8};
// Started by hand: the box in a window of its own, twice its size where the desktop has room.
constexpr int kLargestAloneScale = 2;
constexpr int kMargin = 8;

// Holds SDL's video part for as long as it lives, and gives it back only if starting it succeeded.
struct SdlVideo {
  bool ok = Sdl()->SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  ~SdlVideo() {
    if (ok) Sdl()->SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

struct WindowDeleter {
  void operator()(SDL_Window* w) const { Sdl()->SDL_DestroyWindow(w); }
};
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { Sdl()->SDL_FreeSurface(s); }
};

// A window on a screen someone looks at: SDL's dummy and off-screen drivers are no display.
bool RealDisplay() {
  // The driver is known only after the video part has started; before that SDL returns null, which
  // counts as no display.
  const char* driver = Sdl()->SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "dummy") != 0 &&
         std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "evdev") != 0;
}

// The launcher's screen as the launcher handed it over, drawn; nothing when there is none.
std::optional<host::Image> LaunchersScreen(const host::ConsoleFont& font) {
  const std::optional<std::filesystem::path> path = host::EnvironmentPath(host::kScreenVariable);
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  const std::optional<host::HandedScreen> screen = host::ReadScreenFile(bytes);
  if (!screen) return std::nullopt;
  return host::Rasterise(screen->video, screen->memory, font);
}

std::optional<host::WindowPlace> LaunchersWindow() {
  const char* text = std::getenv(host::kWindowVariable);
  return text != nullptr ? host::ParseWindowPlace(text) : std::nullopt;
}

// Where the screen goes in a window of `width` x `height`, as the launcher puts it: at 4:3, or
// with square pixels in a window of their shape (16:10), as large as fits, centred.
struct Place {
  int x, y, width, height;
};
Place PictureIn(int width, int height) {
  const bool square = width * 10 == height * 16;
  const int shape_w = square ? 16 : 4;
  const int shape_h = square ? 10 : 3;
  Place place{0, 0, width, height};
  if (static_cast<long>(width) * shape_h > static_cast<long>(height) * shape_w) {
    place.width = height * shape_w / shape_h;
  } else {
    place.height = width * shape_h / shape_w;
  }
  place.x = (width - place.width) / 2;
  place.y = (height - place.height) / 2;
  return place;
}

// What the window shows at `width` x `height`: the launcher's screen enlarged by a whole factor
// and smoothed to its place (as the launcher's window draws it), black round it, the box over
// its lower part.
host::Image Compose(const std::optional<host::Image>& screen, const host::Image& box, int width,
                    int height) {
  host::Image canvas{width, height, {}};
  canvas.rgb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
  if (!screen) {
    const int scale =
        std::clamp(std::min(width / std::max(box.width, 1), height / std::max(box.height, 1)), 1,
                   kLargestAloneScale);
    host::DrawOver(canvas, box, (width - box.width * scale) / 2, (height - box.height * scale) / 2,
                   scale);
    return canvas;
  }
  const Place place = PictureIn(width, height);
  host::DrawOver(canvas, host::ScaleImage(*screen, place.width, place.height), place.x, place.y);
  // The box's dots at the size of the launcher's text (a dot a pixel in a 640 x 480 picture).
  const int scale = std::max(1, place.height / 480);
  const int box_x = place.x + (place.width - box.width * scale) / 2;
  const int box_y = std::max(place.y, place.y + place.height - (box.height + kMargin) * scale);
  host::DrawOver(canvas, box, box_x, box_y, scale);
  return canvas;
}

// Draws `image` into the window's framebuffer.
void Present(SDL_Window* window, host::Image& image) {
  SDL_Surface* target = Sdl()->SDL_GetWindowSurface(window);
  if (target == nullptr) return;
  const std::unique_ptr<SDL_Surface, SurfaceDeleter> source(
      Sdl()->SDL_CreateRGBSurfaceWithFormatFrom(image.rgb.data(), image.width, image.height, 24,
                                                image.width * 3, SDL_PIXELFORMAT_RGB24));
  if (!source) return;
  Sdl()->SDL_UpperBlit(source.get(), nullptr, target, nullptr);
  Sdl()->SDL_UpdateWindowSurface(window);
}

// A window manager may put the frame, not the inside, where the window was asked to be: once
// it has said how wide its frame is, the window moves so that its inside is at `x`, `y`.
void KeepInside(SDL_Window* window, int x, int y) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  int top = 0, left = 0, bottom = 0, right = 0;
  while (std::chrono::steady_clock::now() < until) {
    Sdl()->SDL_PumpEvents();
    Sdl()->SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
    if (top > 0 || left > 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  int at_x = 0, at_y = 0;
  Sdl()->SDL_GetWindowPosition(window, &at_x, &at_y);
  if (at_x != x || at_y != y) Sdl()->SDL_SetWindowPosition(window, x, y);
}

// Ends the game with `code`, its window taken off the screen first. SDL's wait for events wakes
// itself with a message that it sends to the window over a second connection to the X server;
// the server may take it after the window has been destroyed, and the X library, closing that
// connection, then ends the program over the error (status 1). So SDL's window and video are
// not taken down: the process ends, and the X server with it lets the window go.
[[noreturn]] void End(SDL_Window* window, int code) {
  Sdl()->SDL_HideWindow(window);
  std::exit(code);
}

}  // namespace

std::optional<int> ChooseInWindow() {
  // SDL2 is loaded only now, with a display to show the window on.
  if (!host::DisplayAvailable() || Sdl() == nullptr) return std::nullopt;
  // Drawn into the window's own framebuffer: no GL driver to load for one picture.
  Sdl()->SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SdlVideo video;
  if (!video.ok || !RealDisplay()) return std::nullopt;

  std::optional<host::ConsoleFont> font;
  try {
    font = host::ConsoleFont::Load(host::ConsoleFont::DefaultPath());
  } catch (const std::exception&) {
    // Without the font the window's title still says what to press.
  }
  // The window takes a game controller as the launcher's window does, and as DOSBox does with
  // the launcher's mapper file (A and Start type Enter there, Back Esc).
  std::vector<std::string> message = Message();
  message.insert(message.end(), {"", "On a game controller: A or Start is 1, Back is 0."});
  std::size_t longest = 0;
  for (const std::string& line : message) longest = std::max(longest, line.size());
  const host::Image box =
      font ? host::DrawTextBox(*font, message, static_cast<int>(longest), kBoxStyle)
           : host::Image{};
  const std::optional<host::Image> screen = font ? LaunchersScreen(*font) : std::nullopt;
  const std::optional<host::WindowPlace> place = LaunchersWindow();

  int x = SDL_WINDOWPOS_CENTERED;
  int y = SDL_WINDOWPOS_CENTERED;
  // Alone: the box and a margin round it, as large as the desktop has room for.
  const int alone_width = std::max(box.width, 8 * static_cast<int>(longest)) + 2 * kMargin;
  const int alone_height =
      std::max(box.height, 16 * static_cast<int>(message.size())) + 2 * kMargin;
  SDL_Rect desktop{0, 0, 1024, 768};
  Sdl()->SDL_GetDisplayUsableBounds(0, &desktop);
  const int alone_scale = std::clamp(std::min(desktop.w / alone_width, desktop.h / alone_height), 1,
                                     kLargestAloneScale);
  int width = std::min(alone_width * alone_scale, desktop.w);
  int height = std::min(alone_height * alone_scale, desktop.h);
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (place) {
    x = place->x;
    y = place->y;
    width = place->width;
    height = place->height;
    if (place->fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  const std::unique_ptr<SDL_Window, WindowDeleter> window(Sdl()->SDL_CreateWindow(
      "zk2.exe (stand-in game): 1 or Enter = to be continued, 0 or Esc = the end", x, y, width,
      height, flags));
  if (!window) return std::nullopt;
  Sdl()->SDL_ShowWindow(window.get());
  if (place && !place->fullscreen) KeepInside(window.get(), place->x, place->y);
  Sdl()->SDL_RaiseWindow(window.get());

  // The keys are the game's, where the launcher's window had them.
  Sdl()->SDL_SetWindowInputFocus(window.get());
  // Controllers once the window is up: SDL tells of each as it finds it.
  Sdl()->SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

  host::Image shown;
  bool draw = true;
  for (;;) {
    if (draw) {
      draw = false;
      // The picture for the window's size now, made again when the size has changed.
      if (SDL_Surface* surface = Sdl()->SDL_GetWindowSurface(window.get()); surface != nullptr) {
        if (shown.width != surface->w || shown.height != surface->h) {
          shown = Compose(screen, box, surface->w, surface->h);
        }
        Present(window.get(), shown);
      }
    }
    SDL_Event event;
    if (Sdl()->SDL_WaitEventTimeout(&event, 1000) == 0) continue;
    if (event.type == SDL_QUIT) End(window.get(), kTheEnd);
    if (event.type == SDL_WINDOWEVENT) {
      // Uncovered, shown, resized or moved to full screen: drawn again.
      draw = draw || event.window.event == SDL_WINDOWEVENT_EXPOSED ||
             event.window.event == SDL_WINDOWEVENT_SHOWN ||
             event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
      continue;
    }
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
      // Open until the game ends.
      Sdl()->SDL_GameControllerOpen(event.cdevice.which);
      continue;
    }
    if (event.type == SDL_CONTROLLERBUTTONDOWN) {
      if (event.cbutton.button == SDL_CONTROLLER_BUTTON_A ||
          event.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
        End(window.get(), kToBeContinued);
      }
      if (event.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) End(window.get(), kTheEnd);
      continue;
    }
    if (event.type != SDL_KEYDOWN) continue;
    switch (event.key.keysym.sym) {
      case SDLK_1:
      case SDLK_KP_1:
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        End(window.get(), kToBeContinued);
      case SDLK_0:
      case SDLK_KP_0:
      case SDLK_ESCAPE:
        End(window.get(), kTheEnd);
      default:
        break;
    }
  }
}

}  // namespace stand_in
