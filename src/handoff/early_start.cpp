/*
 * Wraps a front end in another that owns it and hands each overridden call on unchanged. Only the
 * input call does more: once the inner front end has had its turn, it may run a callback, on the
 * same thread.
 */
#include "handoff/early_start.h"

#include <utility>

namespace host {
namespace {

class FirstPictureWait : public pc::FrontEnd {
 public:
  FirstPictureWait(std::unique_ptr<pc::FrontEnd> front_end,
                   std::function<void(const pc::Machine&)> at_wait)
      : front_end_(std::move(front_end)), at_wait_(std::move(at_wait)) {}

  void TakeInput(const pc::Machine& machine, pc::Moment moment, std::chrono::microseconds max_wait,
                 std::vector<std::uint16_t>& keys) override {
    // Goes first because it may add to `keys`, which the test below reads: a key that came in this
    // turn holds the callback back.
    front_end_->TakeInput(machine, moment, max_wait, keys);
    // Once the picture is in sight: what starts now does not hold up its drawing, nor the
    // window's looking out for DOSBox's window.
    if (moment == pc::Moment::KeyWait && keys.empty() &&
        machine.video().mode != pc::VideoMode::Text80x25) {
      // Runs again on every such turn, so the callback must bear repeats; GameRunner::PrepareEarly
      // does so by returning at once after its first try.
      at_wait_(machine);
    }
  }
  void Spin(const pc::Machine& machine, std::chrono::microseconds modelled) override {
    front_end_->Spin(machine, modelled);
  }
  void SpeakerChanged(const pc::Machine& machine, const pc::SpeakerEvent& event) override {
    front_end_->SpeakerChanged(machine, event);
  }
  void ChildStarting(const pc::Machine& machine) override { front_end_->ChildStarting(machine); }
  void ChildEnded(const pc::Machine& machine) override { front_end_->ChildEnded(machine); }
  void Ended(const pc::Machine& machine, std::uint8_t return_code) override {
    front_end_->Ended(machine, return_code);
  }
  void Notice(pc::NoticeKind kind, std::string_view text) override {
    front_end_->Notice(kind, text);
  }

 private:
  std::unique_ptr<pc::FrontEnd> front_end_;
  std::function<void(const pc::Machine&)> at_wait_;
};

}  // namespace

// `front_end` must not be null and `at_wait` not empty, as neither is checked before use; what
// `at_wait` refers to must outlive the result.
std::unique_ptr<pc::FrontEnd> WithFirstPictureWait(
    std::unique_ptr<pc::FrontEnd> front_end, std::function<void(const pc::Machine&)> at_wait) {
  return std::make_unique<FirstPictureWait>(std::move(front_end), std::move(at_wait));
}

}  // namespace host
