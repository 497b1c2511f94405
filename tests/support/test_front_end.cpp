/*
 * Feeds queued keys to a polling machine, and ends the run when a key wait finds none left.
 */
#include "support/test_front_end.h"

namespace testing_support {

void TestFrontEnd::TakeInput(const pc::Machine& /*machine*/, pc::Moment moment,
                             std::chrono::microseconds /*max_wait*/,
                             std::vector<std::uint16_t>& keys) {
  keys_.TakeDue(moment, keys);
  // Keys already due satisfy the wait, so it is not counted.
  if (moment != pc::Moment::KeyWait || !keys.empty()) return;
  ++key_waits_;
  if (keys_.TakeNext(keys) || !stop_when_out_of_keys_) return;
  throw pc::HostStop(3, "the test has no more keys");
}

}  // namespace testing_support
