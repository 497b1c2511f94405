/*
 * Carries out the launcher's requests on the modelled memory, screen, files and speaker, and
 * writes a trace line for each. Most requests first go through TakeHostInput, which polls the
 * front end and passes new keys by way of a pending queue into the BIOS ring, where
 * DirectConsoleInput finds them. Memory peeks and pokes and the interrupt flag only raise the
 * request count. That count, with the video generation, tells an idle keyboard poll from one that
 * follows other work.
 */
#include "pc/machine.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace pc {

// The member initializers in the class rely on declaration order: options_ must precede files_,
// which takes its directory from it, and memory_ must precede keyboard_.
Machine::Machine(FrontEnd& front_end, MachineOptions options)
    : front_end_(front_end), options_(std::move(options)) {}

void Machine::Boot() {
  // Must come before the input request at the end, since a reset empties the ring and would lose
  // keys typed ahead.
  keyboard_.Reset();
  // DOS starts the program in the text mode it was started from; the screen holds blanks.
  video_ = VideoState{};
  video_.dac = DefaultVgaPalette();
  for (std::uint16_t offset = 0; offset < kTextMemoryBytes; offset += 2) {
    memory_.Write16(kTextSegment, offset, 0x0720);
  }
  TakeHostInput(Moment::Start);
}

void Machine::TakeHostInput(Moment moment, std::chrono::microseconds max_wait) {
  ++requests_;
  // The front end appends to this reused vector, so keys left from the last call would be pressed
  // twice.
  arriving_keys_.clear();
  front_end_.TakeInput(*this, moment, max_wait, arriving_keys_);
  for (const std::uint16_t word : arriving_keys_) PressKey(word);
}

void Machine::PressKey(std::uint16_t bios_word) {
  pending_keys_.push_back(bios_word);
  DeliverPendingKeys();
}

// Each key passes through the queue, even with interrupts enabled, so keys held back earlier reach
// the ring first and typing order is kept.
void Machine::DeliverPendingKeys() {
  while (interrupts_enabled_ && !pending_keys_.empty()) {
    keyboard_.Store(pending_keys_.front());  // a full buffer drops the key
    pending_keys_.pop_front();
  }
}

// --- CPU ---

void Machine::DisableInterrupts() {
  trace_.Line("cli");
  ++requests_;
  interrupts_enabled_ = false;
}

void Machine::EnableInterrupts() {
  trace_.Line("sti");
  ++requests_;
  // The flag must be set before the delivery, which does nothing while it is false.
  interrupts_enabled_ = true;
  DeliverPendingKeys();
}

// Modelled time moves on by turns times the turn length: 1000 turns of 50 microseconds make 50 ms.
// It does so before the front end is told, so that one sees the time after the wait. The second
// input request picks up keys that came during it.
void Machine::Spin(std::uint32_t turns) {
  trace_.Format("spin %u", turns);
  TakeHostInput(Moment::Call);
  const auto modelled = options_.turn * turns;
  modelled_time_ += modelled;
  front_end_.Spin(*this, modelled);
  TakeHostInput(Moment::Call);
}

// --- memory ---

std::uint8_t Machine::Peek(std::uint16_t segment, std::uint16_t offset) {
  // Counted although no host input is taken, so that a console poll after a peek does not pass for
  // one with nothing in between.
  ++requests_;
  const std::uint8_t value = memory_.Read8(segment, offset);
  trace_.Format("peek %04x:%04x -> %02x", segment, offset, value);
  return value;
}

void Machine::Poke(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  trace_.Format("poke %04x:%04x %02x", segment, offset, value);
  ++requests_;
  memory_.Write8(segment, offset, value);
}

// --- video BIOS ---

void Machine::SetVideoMode(std::uint8_t mode) {
  trace_.Format("int10 ah=00 al=%02x", mode);
  TakeHostInput(Moment::Call);
  switch (static_cast<VideoMode>(mode)) {
    case VideoMode::Text80x25:
      video_.mode = VideoMode::Text80x25;
      for (std::uint16_t offset = 0; offset < 0x8000; offset += 2) {
        memory_.Write16(kTextSegment, offset, 0x0720);
      }
      break;
    case VideoMode::Cga320x200:
      video_.mode = VideoMode::Cga320x200;
      memory_.Fill(kTextSegment, 0, 0x8000, 0);
      video_.cga_color_select = 0x30;  // palette 1, bright, black background
      break;
    case VideoMode::Vga320x200:
      video_.mode = VideoMode::Vga320x200;
      memory_.Fill(kVgaSegment, 0, 0x10000, 0);
      // Only this mode reloads the palette; the text and CGA cases leave colours set through
      // SetDacBlock in place.
      video_.dac = DefaultVgaPalette();
      break;
    default:
      return;  // a mode this machine does not have: the BIOS leaves everything as it was
  }
  video_.cursor_row = 0;
  video_.cursor_column = 0;
  video_.cursor = CursorShape{};
  // The mode, cursor and palette are held in video_, outside memory_, so their changes have to be
  // reported to it explicitly.
  memory_.NoteVideoChange();
  if (video_.mode != VideoMode::Text80x25) TakeHostInput(Moment::ModeSet);
}

void Machine::SetCursorType(std::uint8_t start_line, std::uint8_t end_line) {
  trace_.Format("int10 ah=01 ch=%02x cl=%02x", start_line, end_line);
  TakeHostInput(Moment::Call);
  video_.cursor = CursorShape{start_line, end_line};
  memory_.NoteVideoChange();
}

// Copies at most what `levels` holds, even if `count` asks for more. With first 250, count 10 and
// enough levels, 30 bytes are due: 18 fill registers 250 to 255, then 12 go to registers 0 to 3.
void Machine::SetDacBlock(std::uint16_t first, std::uint16_t count,
                          std::span<const std::uint8_t> levels) {
  trace_.Format("int10 ax=1012 bx=%04x cx=%04x", first, count);
  TakeHostInput(Moment::Call);
  const std::size_t bytes = std::min<std::size_t>(std::size_t{count} * 3, levels.size());
  // The registers from `first` to the last one, then on from register 0 where the block wraps.
  std::size_t to = static_cast<std::size_t>(first % 256) * 3;
  for (std::size_t done = 0; done < bytes;) {
    const std::size_t part = std::min(bytes - done, video_.dac.size() - to);
    for (std::size_t i = 0; i < part; ++i) {
      video_.dac[to + i] = static_cast<std::uint8_t>(levels[done + i] & 0x3F);
    }
    done += part;
    to = 0;
  }
  memory_.NoteVideoChange();
}

// --- DOS ---

std::optional<std::uint16_t> Machine::TakeConsoleWord() {
  while (const auto word = keyboard_.Take()) {
    // The BIOS read that DOS uses hands over no key of the enhanced keyboard's extra codes.
    if ((*word >> 8) > 0x84) continue;
    return word;
  }
  return std::nullopt;
}

std::optional<std::uint8_t> Machine::DirectConsoleInput() {
  // Has to be worked out before TakeHostInput raises the count. If the last empty poll ended at
  // request 12 and the count is still 12, with the same video generation, the long wait applies; a
  // single peek in between makes it 13 and the short one is used.
  const bool unchanged = last_empty_poll_ && last_empty_poll_->requests == requests_ &&
                         last_empty_poll_->video_generation == memory_.video_generation();
  last_empty_poll_.reset();
  TakeHostInput(Moment::Call);
  std::optional<std::uint8_t> result;
  if (console_second_byte_) {
    result = console_second_byte_;
    console_second_byte_.reset();
  } else {
    auto word = TakeConsoleWord();
    if (!word) {
      TakeHostInput(Moment::KeyWait, unchanged ? options_.idle_wait_unchanged : options_.idle_wait);
      word = TakeConsoleWord();
    }
    // Recorded after this poll's own input requests, so they do not count as activity at the next
    // poll.
    if (!word) last_empty_poll_ = EmptyPoll{requests_, memory_.video_generation()};
    if (word) {
      const auto scan = static_cast<std::uint8_t>(*word >> 8);
      auto character = static_cast<std::uint8_t>(*word);
      if (character == 0xE0 && scan != 0) character = 0;  // grey keys arrive as extended keys
      // An extended key takes two calls: 4800h or 48E0h gives 0 now and 48h next time, before the
      // ring is looked at again. The word 00E0h stays an ordinary character.
      if (character == 0) console_second_byte_ = scan;
      result = character;
    }
  }
  if (result) {
    trace_.Format("int21 ah=06 dl=ff -> zf=0 al=%02x", *result);
  } else {
    trace_.Line("int21 ah=06 dl=ff -> zf=1");
  }
  return result;
}

namespace {

void TraceResult(const Trace& trace, const char* request, DosResult result) {
  trace.Format("%s -> cf=%d ax=%04x", request, result.carry ? 1 : 0, result.ax);
}

}  // namespace

DosResult Machine::OpenFile(std::span<const char> name, std::uint8_t access_code) {
  TakeHostInput(Moment::Call);
  const auto end = std::find(name.begin(), name.end(), '\0');
  // Set before the open is tried, so the name is there for messages when it fails; a name without
  // a zero ends with the span.
  last_opened_name_.assign(name.begin(), end);
  const DosResult result = files_.Open(last_opened_name_, access_code);
  if (trace_.enabled()) {
    char request[96];
    std::snprintf(request, sizeof request, "int21 ah=3d al=%02x name=\"%.40s\"", access_code,
                  last_opened_name_.c_str());
    TraceResult(trace_, request, result);
  }
  return result;
}

DosResult Machine::ReadFile(std::uint16_t handle, std::uint16_t count,
                            std::span<std::uint8_t> buffer) {
  TakeHostInput(Moment::FileRead);
  const DosResult result = files_.Read(handle, count, buffer);
  if (trace_.enabled()) {
    char request[48];
    std::snprintf(request, sizeof request, "int21 ah=3f bx=%04x cx=%04x", handle, count);
    TraceResult(trace_, request, result);
  }
  return result;
}

DosResult Machine::CloseFile(std::uint16_t handle) {
  TakeHostInput(Moment::Call);
  const DosResult result = files_.Close(handle);
  if (result.carry) {
    trace_.Format("int21 ah=3e bx=%04x -> cf=1 ax=%04x", handle, result.ax);
  } else {
    trace_.Format("int21 ah=3e bx=%04x -> cf=0", handle);
  }
  return result;
}

// Leaves by exception, so the launcher's frames unwind up to whoever catches Terminated; the front
// end is told first.
void Machine::Terminate(std::uint8_t return_code) {
  trace_.Format("int21 ah=4c al=%02x", return_code);
  front_end_.Ended(*this, return_code);
  throw Terminated{return_code};
}

// --- ports ---

void Machine::Out(std::uint16_t port, std::uint8_t value) {
  trace_.Format("out %02x %02x", port, value);
  TakeHostInput(Moment::Call);
  // Read before the write, which may alter it: Tone is signalled only when silence turns to sound,
  // while other changes are just reported.
  const bool was_sounding = speaker_.sounding();
  if (const auto change = speaker_.Write(port, value, modelled_time_)) {
    front_end_.SpeakerChanged(*this, *change);
    if (!was_sounding && change->sounding) TakeHostInput(Moment::Tone);
  }
}

std::uint8_t Machine::In(std::uint16_t port) {
  TakeHostInput(Moment::Call);
  // A port for which the speaker gives no value reads as FFh.
  const std::uint8_t value = speaker_.Read(port).value_or(0xFF);
  trace_.Format("in %02x -> %02x", port, value);
  return value;
}

}  // namespace pc
