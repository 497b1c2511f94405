/*
 * Runs the launcher without a display, on scripted keys, and passes screens and speaker changes to
 * the recorder when there is one. The constructor splits the script into keys tied to a moment and
 * keys for whichever key wait comes next. TakeInput serves the first kind before the second, and
 * ends the run when a key wait finds neither.
 */
#include "host/headless/headless_front_end.h"

#include <algorithm>
#include <iostream>

#include "host/notice_line.h"
#include "host/signal_owner.h"
#include "platform/machine.h"

namespace host {

HeadlessFrontEnd::HeadlessFrontEnd(std::vector<ScriptedKey> keys, Recorder* recorder)
    : recorder_(recorder) {
  for (ScriptedKey& key : keys) {
    if (key.when) {
      timed_.push_back(std::move(key));
    } else {
      untimed_.push_back(std::move(key));
    }
  }
}

void HeadlessFrontEnd::TakeInput(const pc::Machine& machine, pc::Moment moment,
                                 std::chrono::microseconds /*max_wait*/,
                                 std::vector<std::uint16_t>& keys) {
  CheckStopSignal();
  if (!timed_.empty()) {
    // Stable, so that keys due at the same moment are typed in script order and the rest keep
    // theirs.
    auto due = std::stable_partition(timed_.begin(), timed_.end(),
                                     [&](const ScriptedKey& key) { return *key.when == moment; });
    for (auto it = timed_.begin(); it != due; ++it) keys.push_back(it->bios_word);
    timed_.erase(timed_.begin(), due);
  }
  // A timed key delivered just now already answers the wait, so no untimed key is spent on it.
  if (moment != pc::Moment::KeyWait || !keys.empty()) return;

  // Comes before the test for keys, so that the screen on which the script runs out reaches the
  // recorder too.
  if (recorder_ != nullptr) recorder_->SnapshotIfChanged(machine, "key-wait");
  if (untimed_.empty()) {
    throw pc::HostStop(kExitKeysRanOut, "no more keys: the launcher is waiting for a key at " +
                                            DescribeScreen(machine));
  }
  keys.push_back(untimed_.front().bios_word);
  untimed_.pop_front();
}

void HeadlessFrontEnd::SpeakerChanged(const pc::Machine& /*machine*/,
                                      const pc::SpeakerEvent& event) {
  if (recorder_ != nullptr) recorder_->SpeakerChanged(event);
}

// The screen as the game finds it.
void HeadlessFrontEnd::ChildStarting(const pc::Machine& machine) {
  if (recorder_ != nullptr) recorder_->Snapshot(machine, "game");
}

void HeadlessFrontEnd::Ended(const pc::Machine& machine, std::uint8_t /*return_code*/) {
  if (recorder_ != nullptr) recorder_->Snapshot(machine, "end");
}

void HeadlessFrontEnd::Notice(pc::NoticeKind /*kind*/, std::string_view text) {
  std::cerr << FormatNotice(text);
}

}  // namespace host
