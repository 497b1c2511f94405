// The batch file that runs a DOS game in DOSBox: the screen loader, which puts the launcher's
// screen back, runs the game and writes down how it ended where the launcher reads it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// Both on DOSBox's D: drive, our own.
inline constexpr const char* kBatchFile = "RUN.BAT";
inline constexpr const char* kResultFile = "RESULT.TXT";

enum class BatchEnd : bool {
  ExitDosBox,  // the batch file ends DOSBox
  StayOpen,    // whoever runs DOSBox ends it (in the browser, `exit` never reports back)
};

// What a batch file that stays open runs last, from D:: a .com program that waits for ever
// (sti; hlt; jmp back to the hlt). Were the batch file to end, DOSBox's shell would come back,
// its echo on again, and print its prompt over the game's last screen before DOSBox is ended.
inline constexpr const char* kIdleProgramName = "IDLE.COM";
inline constexpr std::array<std::uint8_t, 4> kIdleProgramImage = {0xFB, 0xF4, 0xEB, 0xFD};

// The batch file's lines: the screen loader with `command` (the game's file name and its
// arguments) as its own command, then `exit` or the idle program.
std::string DosBoxBatchFile(std::string_view command, BatchEnd end = BatchEnd::ExitDosBox);

}  // namespace host
