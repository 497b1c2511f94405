// Snapshots of the model PC's screen for scripted runs (--record DIR): the raw video memory of the
// mode in force and a PNG of the screen as the user sees it, numbered in order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "frame/console_font.h"
#include "frame/speaker_synth.h"
#include "pc/machine.h"

namespace host {

class Recorder {
 public:
  // Creates the directory if needed. Throws std::runtime_error naming it and the cause.
  Recorder(std::filesystem::path directory, const ConsoleFont& font);

  // Writes snapshot NNN of the screen now; `why` goes into the trace line.
  void Snapshot(const pc::Machine& machine, std::string_view why);
  // A snapshot only if the screen changed since the last one.
  void SnapshotIfChanged(const pc::Machine& machine, std::string_view why);

  // The speaker's changes, for speaker.wav.
  void SpeakerChanged(const pc::SpeakerEvent& event) { speaker_.Add(event); }
  // Writes speaker.wav: the sound of the run from its start to modelled time `end`.
  void WriteSpeakerWav(std::chrono::microseconds end);

  const std::filesystem::path& directory() const { return directory_; }
  int count() const { return count_; }

 private:
  std::filesystem::path directory_;
  const ConsoleFont& font_;
  int count_ = 0;
  std::uint64_t last_generation_ = ~std::uint64_t{0};
  SpeakerSynth speaker_;
};

// What the user sees, in words: "the title screen", "the picture from dm96.v".
std::string DescribeScreen(const pc::Machine& machine);

}  // namespace host
