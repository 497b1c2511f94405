// The keys of a scripted run, pressed as the script says: a timed key at the first request that
// reaches its moment, an untimed one each time the launcher polls an empty keyboard buffer. The
// headless front end and the tests' front end take their keys from this one source.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "frame/key_script.h"
#include "pc/front_end.h"

namespace host {

class ScriptedKeys {
 public:
  ScriptedKeys() = default;
  explicit ScriptedKeys(std::vector<ScriptedKey> keys);

  void Add(ScriptedKey key);
  // The timed keys due at `moment`, in the script's order, appended to `keys`.
  void TakeDue(pc::Moment moment, std::vector<std::uint16_t>& keys);
  // The next untimed key, appended to `keys`; false when none is left.
  bool TakeNext(std::vector<std::uint16_t>& keys);

 private:
  std::vector<ScriptedKey> timed_;   // pressed at their moment, in list order
  std::deque<ScriptedKey> untimed_;  // one each time the launcher polls an empty buffer
};

}  // namespace host
