/*
 * Fills one table of SDL2 function pointers on first use, either from a library opened at run time
 * or from the linked functions, and hands the same table to every caller.
 */
#include "sdl_calls.h"

#if defined(STAND_IN_SDL_AT_RUN_TIME)
#include <dlfcn.h>

#include <bit>
#endif

namespace stand_in {

const SdlCalls* Sdl() {
  // The initialiser runs once, even with several threads, and a null result is kept too: a failed
  // load is not tried again.
  static const SdlCalls* const calls = []() -> const SdlCalls* {
    static SdlCalls found;
#if defined(STAND_IN_SDL_AT_RUN_TIME)
    // The library stays open, as the pointers in the table lead into it.
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    bool complete = true;
// One missing function makes the whole table unavailable, so callers need to check only the table.
#define STAND_IN_SDL_FIND(name)                                  \
  if (void* symbol = dlsym(library, #name); symbol != nullptr) { \
    found.name = std::bit_cast<decltype(&::name)>(symbol);       \
  } else {                                                       \
    complete = false;                                            \
  }
    STAND_IN_SDL_FUNCTIONS(STAND_IN_SDL_FIND)
#undef STAND_IN_SDL_FIND
    if (!complete) return nullptr;
#else
#define STAND_IN_SDL_TAKE(name) found.name = &::name;
    STAND_IN_SDL_FUNCTIONS(STAND_IN_SDL_TAKE)
#undef STAND_IN_SDL_TAKE
#endif
    return &found;
  }();
  return calls;
}

}  // namespace stand_in
