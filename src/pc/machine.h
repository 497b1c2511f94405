// The model PC: real-mode memory, the interrupt flag and keyboard interrupt, the BIOS keyboard
// buffer, the video BIOS, the DOS services, timer channel 2 with the speaker gate, and the clock
// of busy-wait turns. The launcher calls it as a DOS program calls its machine; every request
// first takes in host input, as the keyboard interrupt comes between instructions.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pc/dos_files.h"
#include "pc/dos_process.h"
#include "pc/front_end.h"
#include "pc/keyboard_buffer.h"
#include "pc/memory.h"
#include "pc/speaker.h"
#include "pc/trace.h"
#include "pc/video.h"

namespace pc {

struct MachineOptions {
  // Modelled length of one turn of the launcher's busy loops.
  std::chrono::microseconds turn{50};
  // Longest wait for host input when a console request finds no key.
  std::chrono::microseconds idle_wait{std::chrono::milliseconds(4)};
  // The same when the launcher polls an empty keyboard again and has done nothing since the last
  // poll: then only input can change what it does next, and the front end waits for that (or a
  // signal, or what it shows by itself, such as the cursor's blink).
  std::chrono::microseconds idle_wait_unchanged{kWaitForInput};
  // The directory that DOS calls current: the pictures and the game program are found there.
  std::filesystem::path game_directory = ".";
  // Runs the programs that DOS function 4Bh starts; without one, none can start.
  ProgramRunner* program_runner = nullptr;
};

// The segment at which DOS built the launcher's program segment prefix.
inline constexpr std::uint16_t kLauncherPspSegment = 0x0FF0;

class Machine {
 public:
  Machine(FrontEnd& front_end, MachineOptions options = {});
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Power-on and program load: BIOS data area, text mode as DOS leaves it, keys typed ahead.
  void Boot();

  // --- CPU ---
  void DisableInterrupts();  // cli
  void EnableInterrupts();   // sti
  bool interrupts_enabled() const { return interrupts_enabled_; }
  // A busy wait of `turns` turns of an empty loop.
  void Spin(std::uint32_t turns);
  // What DOS hands the program at entry.
  std::uint16_t program_segment_prefix_segment() const { return kLauncherPspSegment; }

  // --- memory ---
  Memory& memory() { return memory_; }
  const Memory& memory() const { return memory_; }
  // Byte reads and writes that the trace shows (the launcher's use of the BIOS data area).
  std::uint8_t Peek(std::uint16_t segment, std::uint16_t offset);
  void Poke(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);

  // --- video BIOS, interrupt 10h ---
  void SetVideoMode(std::uint8_t mode);  // AH=00h, AL=mode
  void SetVideoMode(VideoMode mode) { SetVideoMode(static_cast<std::uint8_t>(mode)); }
  void SetCursorType(std::uint8_t start_line, std::uint8_t end_line);  // AH=01h, CH, CL
  // AX=1012h: registers `first` (BX) on, `count` of them (CX), take red, green and blue from
  // `levels` (ES:DX), 6 bits of each byte; the register number wraps at 256 as the DAC's does.
  void SetDacBlock(std::uint16_t first, std::uint16_t count, std::span<const std::uint8_t> levels);

  // --- DOS, interrupt 21h ---
  // AH=06h with DL=FFh: a character if one is waiting (ZF clear), nothing otherwise (ZF set).
  std::optional<std::uint8_t> DirectConsoleInput();
  // AH=3Dh, AL=access code, DS:DX the name up to its terminating zero. AX: the handle.
  DosResult OpenFile(std::span<const char> name, std::uint8_t access_code);
  // AH=3Fh, BX=handle, CX=count, DS:DX=buffer. AX: the number of bytes read.
  DosResult ReadFile(std::uint16_t handle, std::uint16_t count, std::span<std::uint8_t> buffer);
  // AH=3Eh, BX=handle.
  DosResult CloseFile(std::uint16_t handle);

  // (process services: resize memory block, load and execute, return code of the child)
  // AH=4Ah: ES = the block's segment, BX = its new size in paragraphs. On failure AX holds the
  // error and BX the largest size the block can have.
  DosResult ResizeMemoryBlock(std::uint16_t segment, std::uint16_t paragraphs);
  // AX=4B00h: DS:DX = the zero-terminated program name, ES:BX = the parameter block. Returns
  // when the program has ended; on failure AX holds the error.
  DosResult LoadAndExecute(std::span<const char> name, const ExecParameterBlock& block);
  // AH=4Dh: AL the last child's exit code, AH how it ended.
  std::uint16_t ChildReturnCode();
  const DosProcessState& dos_processes() const { return dos_processes_; }

  // AH=4Ch: the program ends. Does not return.
  [[noreturn]] void Terminate(std::uint8_t return_code);

  // --- ports ---
  void Out(std::uint16_t port, std::uint8_t value);
  std::uint8_t In(std::uint16_t port);

  // --- for the front ends and the tests ---
  // A host key arriving: the keyboard interrupt stores it while interrupts are enabled; keys
  // that arrive while they are disabled wait until they are enabled.
  void PressKey(std::uint16_t bios_word);
  const VideoState& video() const { return video_; }
  std::chrono::microseconds modelled_time() const { return modelled_time_; }
  const KeyboardBuffer& keyboard() const { return keyboard_; }
  Trace& trace() { return trace_; }
  const Trace& trace() const { return trace_; }
  const MachineOptions& options() const { return options_; }
  // Tells the user something through the front end (a missing picture, a game that did not start).
  void Notice(NoticeKind kind, std::string_view text) { front_end_.Notice(kind, text); }
  // The name given to the last file open, for messages about what the launcher is showing.
  const std::string& last_opened_name() const { return last_opened_name_; }
  const DosFiles& files() const { return files_; }

 private:
  void TakeHostInput(Moment moment, std::chrono::microseconds max_wait = {});
  void DeliverPendingKeys();
  std::optional<std::uint16_t> TakeConsoleWord();

  FrontEnd& front_end_;
  MachineOptions options_;
  Memory memory_;
  KeyboardBuffer keyboard_{memory_};
  VideoState video_;
  Trace trace_;
  DosFiles files_{options_.game_directory};

  bool interrupts_enabled_ = true;
  std::deque<std::uint16_t> pending_keys_;  // arrived while interrupts were disabled
  std::vector<std::uint16_t> arriving_keys_;
  std::optional<std::uint8_t> console_second_byte_;  // DOS keeps an extended key's scan code
  std::chrono::microseconds modelled_time_{0};
  std::string last_opened_name_;
  // Requests of the launcher so far, and where they and the screen stood after the last console
  // request that found no key: the same again at the next one means nothing has changed since.
  std::uint64_t requests_ = 0;
  struct EmptyPoll {
    std::uint64_t requests = 0;
    std::uint64_t video_generation = 0;
  };
  std::optional<EmptyPoll> last_empty_poll_;

  Speaker speaker_;  // timer channel 2 and port 61h
  DosProcessState dos_processes_{kLauncherPspSegment};
};

}  // namespace pc
