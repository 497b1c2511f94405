// Ownership of SDL's objects: each is released exactly once, in the reverse order of creation.
#pragma once

#include <SDL.h>

#include <memory>

namespace host::window {

struct SdlDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

using WindowHandle = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererHandle = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TextureHandle = std::unique_ptr<SDL_Texture, SdlDeleter>;

// One initialisation of SDL subsystems, undone when it goes away.
class SdlSubsystems {
 public:
  explicit SdlSubsystems(Uint32 flags) : flags_(SDL_InitSubSystem(flags) == 0 ? flags : 0) {}
  ~SdlSubsystems() {
    if (flags_ == 0) return;
    SDL_QuitSubSystem(flags_);
    // The last one out also lets SDL release what it holds besides (its desktop bus link).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
  SdlSubsystems(const SdlSubsystems&) = delete;
  SdlSubsystems& operator=(const SdlSubsystems&) = delete;
  bool ok() const { return flags_ != 0; }

 private:
  Uint32 flags_;
};

// An opened audio device, closed when it goes away.
class AudioDeviceHandle {
 public:
  AudioDeviceHandle() = default;
  explicit AudioDeviceHandle(SDL_AudioDeviceID id) : id_(id) {}
  ~AudioDeviceHandle() {
    if (id_ != 0) SDL_CloseAudioDevice(id_);
  }
  AudioDeviceHandle(const AudioDeviceHandle&) = delete;
  AudioDeviceHandle& operator=(const AudioDeviceHandle&) = delete;
  void reset(SDL_AudioDeviceID id) {
    if (id_ != 0) SDL_CloseAudioDevice(id_);
    id_ = id;
  }
  SDL_AudioDeviceID get() const { return id_; }
  explicit operator bool() const { return id_ != 0; }

 private:
  SDL_AudioDeviceID id_ = 0;
};

}  // namespace host::window
