#include "pc/speaker.h"

namespace pc {
namespace {

constexpr std::uint8_t kSpeakerBits = 0x03;  // bit 0 gate of channel 2, bit 1 speaker data

// A count written in binary-coded decimal, as the divisor it stands for (0 counts as 10,000).
std::uint16_t FromBcd(std::uint16_t count) {
  const unsigned digits = count;
  unsigned value = 0;
  for (unsigned shift = 16; shift > 0;) {
    shift -= 4;
    value = value * 10 + ((digits >> shift) & 0x0Fu);
  }
  return static_cast<std::uint16_t>(value == 0 ? 10000 : value);
}

}  // namespace

std::optional<SpeakerEvent> Speaker::Write(std::uint16_t port, std::uint8_t value,
                                           std::chrono::microseconds now) {
  const bool was_sounding = sounding();
  const std::uint16_t old_divisor = divisor();
  switch (port) {
    case kTimerCommandPort:
      WriteCommand(value);
      break;
    case kTimerChannel2Port:
      WriteCount(value);
      break;
    case kSystemControlPort:
      port61_ = value;
      break;
    default:
      return std::nullopt;
  }
  const bool now_sounding = sounding();
  if (now_sounding == was_sounding && (!now_sounding || divisor() == old_divisor)) {
    return std::nullopt;
  }
  return SpeakerEvent{now, now_sounding, divisor()};
}

std::optional<std::uint8_t> Speaker::Read(std::uint16_t port) const {
  if (port == kSystemControlPort) return port61_;
  return std::nullopt;
}

bool Speaker::sounding() const {
  // Mode 7 is mode 3 to the 8254. The other counting modes make no tone; they are left silent.
  const bool square_wave = (counting_mode_ & 0x03) == 3;
  return (port61_ & kSpeakerBits) == kSpeakerBits && square_wave && count_loaded_;
}

std::uint16_t Speaker::divisor() const {
  return bcd_ ? FromBcd(count_) : count_;
}

void Speaker::WriteCommand(std::uint8_t value) {
  if ((value >> 6) != 2) return;  // another channel, or the 8254's read-back command
  const auto access = static_cast<Access>((value >> 4) & 0x03);
  // A counter latch command freezes the count for reading and leaves the channel running.
  if (access == Access::Latch) return;
  access_ = access;
  counting_mode_ = static_cast<std::uint8_t>((value >> 1) & 0x07);
  bcd_ = (value & 0x01) != 0;
  high_byte_next_ = false;
  count_loaded_ = false;
}

void Speaker::WriteCount(std::uint8_t value) {
  switch (access_) {
    case Access::LowByte:
      count_register_ = value;
      break;
    case Access::HighByte:
      count_register_ = static_cast<std::uint16_t>(value << 8);
      break;
    case Access::LowThenHigh:
      if (!high_byte_next_) {
        count_register_ = static_cast<std::uint16_t>((count_register_ & 0xFF00) | value);
        high_byte_next_ = true;
        return;  // the channel takes the count only when its second byte arrives
      }
      count_register_ = static_cast<std::uint16_t>((count_register_ & 0x00FF) | (value << 8));
      high_byte_next_ = false;
      break;
    case Access::Latch:
      return;
  }
  count_ = count_register_;
  count_loaded_ = true;
}

}  // namespace pc
