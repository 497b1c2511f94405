// The SDL2 functions the stand-in's window uses. Where the build says so (Linux), SDL2 is opened
// only when the window is tried, so that a game run on a terminal or headless does not load it
// and the libraries behind it; elsewhere they are SDL2's own, linked in.
#pragma once

#include <SDL.h>

namespace stand_in {

#define STAND_IN_SDL_FUNCTIONS(X) \
  X(SDL_InitSubSystem)            \
  X(SDL_QuitSubSystem)            \
  X(SDL_GetCurrentVideoDriver)    \
  X(SDL_CreateWindow)             \
  X(SDL_DestroyWindow)            \
  X(SDL_CreateRenderer)           \
  X(SDL_DestroyRenderer)          \
  X(SDL_CreateTexture)            \
  X(SDL_DestroyTexture)           \
  X(SDL_UpdateTexture)            \
  X(SDL_RenderClear)              \
  X(SDL_RenderCopy)               \
  X(SDL_RenderPresent)            \
  X(SDL_WaitEventTimeout)

struct SdlCalls {
#define STAND_IN_SDL_POINTER(name) decltype(&::name) name = nullptr;
  STAND_IN_SDL_FUNCTIONS(STAND_IN_SDL_POINTER)
#undef STAND_IN_SDL_POINTER
};

// SDL2's functions; nothing when SDL2 cannot be loaded here (then there is no window to offer).
const SdlCalls* Sdl();

}  // namespace stand_in
