#include "support/test_front_end.h"

namespace testing_support {

void TestFrontEnd::TakeInput(const pc::Machine& /*machine*/, pc::Moment moment,
                             std::chrono::microseconds /*max_wait*/,
                             std::vector<std::uint16_t>& keys) {
  if (auto it = at_moment_.find(moment); it != at_moment_.end()) {
    keys.insert(keys.end(), it->second.begin(), it->second.end());
    at_moment_.erase(it);
  }
  if (moment != pc::Moment::KeyWait || !keys.empty()) return;
  ++key_waits_;
  if (at_key_wait_.empty() && !stop_when_out_of_keys_) return;
  if (at_key_wait_.empty()) throw pc::HostStop(3, "the test has no more keys");
  keys.push_back(at_key_wait_.front());
  at_key_wait_.pop_front();
}

}  // namespace testing_support
