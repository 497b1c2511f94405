/*
 * Splits a script's keys into timed and untimed ones and gives each out once, as its BIOS word,
 * removing it when taken.
 */
#include "frame/scripted_keys.h"

#include <algorithm>

namespace host {

ScriptedKeys::ScriptedKeys(std::vector<ScriptedKey> keys) {
  for (ScriptedKey& key : keys) Add(std::move(key));
}

void ScriptedKeys::Add(ScriptedKey key) {
  if (key.when) {
    timed_.push_back(std::move(key));
  } else {
    untimed_.push_back(std::move(key));
  }
}

void ScriptedKeys::TakeDue(pc::Moment moment, std::vector<std::uint16_t>& keys) {
  if (timed_.empty()) return;
  // A stable partition keeps script order among the due keys and among those left waiting. If none
  // is due, nothing is appended or erased.
  const auto due = std::stable_partition(
      timed_.begin(), timed_.end(), [&](const ScriptedKey& key) { return *key.when == moment; });
  for (auto it = timed_.begin(); it != due; ++it) keys.push_back(it->bios_word);
  timed_.erase(timed_.begin(), due);
}

bool ScriptedKeys::TakeNext(std::vector<std::uint16_t>& keys) {
  if (untimed_.empty()) return false;
  keys.push_back(untimed_.front().bios_word);
  untimed_.pop_front();
  return true;
}

}  // namespace host
