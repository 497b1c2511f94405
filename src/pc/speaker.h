// The PC speaker as a program drives it: channel 2 of the programmable interval timer (command
// port 43h, data port 42h) and the two speaker bits of port 61h. While bit 0 (the gate of
// channel 2) and bit 1 (speaker data) are both set and channel 2 counts in mode 3, the speaker
// sounds a square wave of 1,193,182 / divisor Hz.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "pc/front_end.h"

namespace pc {

inline constexpr std::uint16_t kTimerChannel2Port = 0x42;
inline constexpr std::uint16_t kTimerCommandPort = 0x43;
inline constexpr std::uint16_t kSystemControlPort = 0x61;

class Speaker {
 public:
  // A write to one of the three ports; other ports are not the speaker's and change nothing.
  // Returns the speaker's new state when the write changed what it sounds.
  std::optional<SpeakerEvent> Write(std::uint16_t port, std::uint8_t value,
                                    std::chrono::microseconds now);
  // A read of port 61h; nothing for the other ports.
  std::optional<std::uint8_t> Read(std::uint16_t port) const;

  bool sounding() const;
  // The divisor that channel 2 counts with, as SpeakerEvent gives it (0 for 65,536).
  std::uint16_t divisor() const;

 private:
  enum class Access : std::uint8_t { Latch = 0, LowByte = 1, HighByte = 2, LowThenHigh = 3 };

  void WriteCommand(std::uint8_t value);
  void WriteCount(std::uint8_t value);

  // Channel 2 as the last command byte for it set it up.
  Access access_ = Access::LowThenHigh;
  std::uint8_t counting_mode_ = 3;
  bool bcd_ = false;
  std::uint16_t count_register_ = 0;
  bool high_byte_next_ = false;
  // A command byte stops the channel until a whole new count has been written.
  bool count_loaded_ = false;
  std::uint16_t count_ = 0;

  // Bits 4 and 5 read back set, as the refresh and channel 2 status bits of an idle machine.
  std::uint8_t port61_ = 0x30;
};

}  // namespace pc
