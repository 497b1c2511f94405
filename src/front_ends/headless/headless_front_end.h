// The headless front end: keys from a script, no window, no sleeping through busy waits, and
// snapshots when recording. When the keys run out at a key wait the run stops (status 3).
#pragma once

#include <deque>
#include <vector>

#include "frame/key_script.h"
#include "frame/recorder.h"
#include "frame/scripted_keys.h"
#include "pc/front_end.h"

namespace host::headless {

inline constexpr int kExitKeysRanOut = 3;

class HeadlessFrontEnd : public pc::FrontEnd {
 public:
  HeadlessFrontEnd(std::vector<ScriptedKey> keys, Recorder* recorder);

  void TakeInput(const pc::Machine& machine, pc::Moment moment, std::chrono::microseconds max_wait,
                 std::vector<std::uint16_t>& keys) override;
  void SpeakerChanged(const pc::Machine& machine, const pc::SpeakerEvent& event) override;
  void ChildStarting(const pc::Machine& machine) override;
  void Ended(const pc::Machine& machine, std::uint8_t return_code) override;
  void Notice(pc::NoticeKind kind, std::string_view text) override;
  // The script's keys for the game (`game:`), taken by a game that is handed them as it starts.
  std::vector<std::uint16_t> TakeGameKeys();

 private:
  ScriptedKeys keys_;
  Recorder* recorder_;
};

}  // namespace host::headless
