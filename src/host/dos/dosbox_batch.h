// The batch file that runs a DOS game in DOSBox: the screen loader first, then the game, then its
// exit code written down where the launcher reads it.
#pragma once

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

// The batch file's lines: the screen loader, the command, then one `if errorlevel` test for
// each exit code.
std::string DosBoxBatchFile(std::string_view command, BatchEnd end = BatchEnd::ExitDosBox);

}  // namespace host
