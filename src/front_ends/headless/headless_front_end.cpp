/*
 * Feeds the launcher keys from a script and passes its events to an optional recorder; nothing is
 * drawn, and notices go to standard error. TakeInput and TakeGameKeys both draw on keys_, and a
 * null recorder_ means that nothing is recorded.
 */
#include "front_ends/headless/headless_front_end.h"

#include <iostream>

#include "frame/message_text.h"
#include "frame/notice_line.h"
#include "frame/stop_signal.h"
#include "frame/translation.h"
#include "os/signal_owner.h"
#include "pc/machine.h"

namespace host::headless {

HeadlessFrontEnd::HeadlessFrontEnd(std::vector<ScriptedKey> keys, Recorder* recorder)
    : keys_(std::move(keys)), recorder_(recorder) {}

void HeadlessFrontEnd::TakeInput(const pc::Machine& machine, pc::Moment moment,
                                 std::chrono::microseconds /*max_wait*/,
                                 std::vector<std::uint16_t>& keys) {
  CheckStopSignal();
  keys_.TakeDue(moment, keys);
  // Only a key wait that still has no key goes on from here; at other moments an empty list is a
  // normal answer.
  if (moment != pc::Moment::KeyWait || !keys.empty()) return;

  // Taken before the next key, so that the snapshot shows the screen which that key answers.
  if (recorder_ != nullptr) recorder_->SnapshotIfChanged(machine, "key-wait");
  if (!keys_.TakeNext(keys)) {
    throw pc::HostStop(kExitKeysRanOut,
                       MessageText(_("no more keys: the launcher is waiting for a key at %s"),
                                   DescribeScreen(machine).c_str()));
  }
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

// Takes what is due at Moment::Game without falling back on TakeNext, so having no such keys gives
// an empty list and not a stop.
std::vector<std::uint16_t> HeadlessFrontEnd::TakeGameKeys() {
  std::vector<std::uint16_t> keys;
  keys_.TakeDue(pc::Moment::Game, keys);
  return keys;
}

void HeadlessFrontEnd::Notice(pc::NoticeKind /*kind*/, std::string_view english) {
  const std::string text = TranslateNotice(english);  // the core's words, in the user's
  std::cerr << FormatNotice(text);
}

}  // namespace host::headless
