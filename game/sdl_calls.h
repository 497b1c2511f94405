// The SDL2 functions the stand-in's window uses. Where the build says so (Linux), SDL2 is opened
// only when the window is tried, so that a game run on a terminal or headless does not load it
// and the libraries behind it; elsewhere they are SDL2's own, linked in.
#pragma once

#include <SDL.h>

namespace stand_in {

#define STAND_IN_SDL_FUNCTIONS(X)       \
  X(SDL_SetHint)                        \
  X(SDL_InitSubSystem)                  \
  X(SDL_QuitSubSystem)                  \
  X(SDL_GetCurrentVideoDriver)          \
  X(SDL_GetDisplayUsableBounds)         \
  X(SDL_CreateWindow)                   \
  X(SDL_DestroyWindow)                  \
  X(SDL_ShowWindow)                     \
  X(SDL_HideWindow)                     \
  X(SDL_RaiseWindow)                    \
  X(SDL_SetWindowInputFocus)            \
  X(SDL_GetWindowPosition)              \
  X(SDL_SetWindowPosition)              \
  X(SDL_GetWindowBordersSize)           \
  X(SDL_PumpEvents)                     \
  X(SDL_GetWindowSurface)               \
  X(SDL_UpdateWindowSurface)            \
  X(SDL_CreateRGBSurfaceWithFormatFrom) \
  X(SDL_FreeSurface)                    \
  X(SDL_UpperBlit)                      \
  X(SDL_WaitEventTimeout)               \
  X(SDL_GameControllerOpen)

struct SdlCalls {
#define STAND_IN_SDL_POINTER(name) decltype(&::name) name = nullptr;
  STAND_IN_SDL_FUNCTIONS(STAND_IN_SDL_POINTER)
#undef STAND_IN_SDL_POINTER
};

// SDL2's functions; nothing when SDL2 cannot be loaded here (then there is no window to offer).
const SdlCalls* Sdl();

}  // namespace stand_in
