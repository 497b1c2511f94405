// A front end for unit tests: keys that a test queues are pressed at the moments it names, and
// notices are kept for the test to read.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "frame/scripted_keys.h"
#include "pc/front_end.h"
#include "pc/machine.h"

namespace testing_support {

class TestFrontEnd : public pc::FrontEnd {
 public:
  // Pressed the next time the launcher polls an empty keyboard buffer, one per poll.
  void QueueKey(std::uint16_t bios_word) { keys_.Add({std::nullopt, bios_word, {}}); }
  // Pressed (all at once, in order) the first time the machine reaches `moment`.
  void QueueKeyAt(pc::Moment moment, std::uint16_t bios_word) {
    keys_.Add({moment, bios_word, {}});
  }
  // When the launcher polls an empty buffer with no key left, the test's run ends with HostStop,
  // so that a wait for ever shows as a failure; a test of a single poll can turn that off.
  void set_stop_when_out_of_keys(bool stop) { stop_when_out_of_keys_ = stop; }
  int key_waits() const { return key_waits_; }
  const std::vector<std::string>& notices() const { return notices_; }
  const std::vector<pc::NoticeKind>& notice_kinds() const { return notice_kinds_; }

  void TakeInput(const pc::Machine& machine, pc::Moment moment, std::chrono::microseconds max_wait,
                 std::vector<std::uint16_t>& keys) override;
  void Notice(pc::NoticeKind kind, std::string_view text) override {
    notices_.emplace_back(text);
    notice_kinds_.push_back(kind);
  }

 private:
  host::ScriptedKeys keys_;
  std::vector<std::string> notices_;
  std::vector<pc::NoticeKind> notice_kinds_;
  int key_waits_ = 0;
  bool stop_when_out_of_keys_ = true;
};

// A model PC with its own test front end, booted.
struct TestMachine {
  TestFrontEnd front_end;
  pc::Machine machine;
  explicit TestMachine(pc::MachineOptions options = {}) : machine(front_end, std::move(options)) {
    machine.Boot();
  }
};

}  // namespace testing_support
