// The PC speaker through SDL audio: the synthesiser's samples for each stretch of modelled time,
// queued as the model reaches it, so the tone starts when the launcher sounds it and lasts as
// long as its busy wait.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "frame/speaker_synth.h"
#include "front_ends/window/sdl_handles.h"

namespace host::window {

class SdlSpeaker {
 public:
  // Opens the default audio device; without one the speaker is silent, said once on stderr.
  SdlSpeaker();
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;
  // Plays out what is queued (up to a second) before the device closes.
  ~SdlSpeaker();

  void Add(const pc::SpeakerEvent& event);
  // Queues the sound of the modelled time up to `until`.
  void Play(std::chrono::microseconds until);
  // Waits until what is queued has been heard, or `longest` has passed.
  void Drain(std::chrono::milliseconds longest);
  bool playing() const { return static_cast<bool>(device_); }

 private:
  std::optional<SdlSubsystems> audio_;
  AudioDeviceHandle device_;
  int device_buffer_samples_ = 0;
  bool queued_since_drain_ = false;
  SpeakerSynth synth_;
  std::vector<std::int16_t> samples_;
};

}  // namespace host::window
