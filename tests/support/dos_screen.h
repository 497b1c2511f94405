// What a DOS game must find on the screen when it starts: the launcher's game-start snapshot of
// a --record directory, laid out as the screen probe (tests/dos/screen_probe.asm) writes down
// what it finds: mode, CGA colour select, cursor row, column, start and end line, the 768 DAC
// levels, then the mode's video memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// Empty, with a test failure, when the trace holds no game-start snapshot.
std::vector<std::uint8_t> ExpectedDosScreen(const std::filesystem::path& record_directory,
                                            const std::vector<std::string>& trace);

// The number of the first snapshot taken at a key wait after the game's start: the continuation
// screen's, as `--record` names its PNG. Empty when there is none.
std::string ContinuationSnapshot(const std::vector<std::string>& trace);

// The number of the snapshot of the screen as the game found it (picture 97). Empty when there
// is none.
std::string GameStartSnapshot(const std::vector<std::string>& trace);

// The demo's pictures, in both forms.
void PutDemoPictures(const std::filesystem::path& game_directory);

// A game directory for the screen probe: the demo's pictures and the probe as ZK2.EXE.
void PutScreenProbe(const std::filesystem::path& game_directory);

// Where the probe writes what it found, in its game directory.
inline constexpr const char* kScreenProbeOutput = "SCREEN.OUT";

}  // namespace testing_support
