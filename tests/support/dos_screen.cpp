/*
 * Turns a run's trace and its recorded snapshot files into the bytes a screen probe should report,
 * and fills the game directory that probe runs in. The trace readers split each line into words
 * and look for "snapshot", a number, a kind and a reason. That number also names the snapshot's
 * files, so the trace and the record directory have to come from the same run.
 */
#include "support/dos_screen.h"

#include <gtest/gtest.h>

#include <sstream>

#include "pc/video.h"
#include "support/run_program.h"

namespace testing_support {

std::string ContinuationSnapshot(const std::vector<std::string>& trace) {
  bool after_game = false;
  for (const std::string& line : trace) {
    std::istringstream words(line);
    std::string word, number, kind, why;
    if (!(words >> word >> number >> kind >> why) || word != "snapshot") continue;
    // The flag stays set once the game's snapshot has passed, so key waits before it are skipped
    // and the first one after it is returned.
    if (why == "game") after_game = true;
    if (after_game && why == "key-wait") return number;
  }
  return {};
}

std::string GameStartSnapshot(const std::vector<std::string>& trace) {
  for (const std::string& line : trace) {
    std::istringstream words(line);
    std::string word, number, kind, why;
    if (words >> word >> number >> kind >> why && word == "snapshot" && why == "game") {
      return number;
    }
  }
  return {};
}

std::vector<std::uint8_t> ExpectedDosScreen(const std::filesystem::path& record_directory,
                                            const std::vector<std::string>& trace) {
  std::string stem;
  std::string kind;
  for (const std::string& line : trace) {
    std::istringstream words(line);
    std::string word, number, what, why;
    // The loop runs on after a match: with several game snapshots the last one counts, while
    // GameStartSnapshot gives the first.
    if (words >> word >> number >> what >> why && word == "snapshot" && why == "game") {
      stem = number;
      kind = what;
    }
  }
  if (kind != "cga" && kind != "vga") {
    ADD_FAILURE() << "no game-start snapshot in CGA or mode 13h in the trace";
    return {};
  }
  // Both modes are set with the CGA colour select at palette 1, bright, on black, the cursor at
  // the top left and its lines at the mode set's 6 to 7; in CGA the pictures' display then asks
  // for lines 0 to 0.
  const bool cga = kind == "cga";
  // 30h sets bit 5 for palette 1 and bit 4 for bright, and leaves the background bits 0 for black.
  std::vector<std::uint8_t> screen = {static_cast<std::uint8_t>(cga ? 0x04 : 0x13),
                                      0x30,
                                      0,
                                      0,
                                      static_cast<std::uint8_t>(cga ? 0 : 6),
                                      static_cast<std::uint8_t>(cga ? 0 : 7)};
  if (cga) {
    // Nothing loads the DAC in CGA: it holds the table the VGA starts with.
    const pc::DacRegisters dac = pc::DefaultVgaPalette();
    screen.insert(screen.end(), dac.begin(), dac.end());
  } else {
    const auto dac = ReadFileBytes(record_directory / (stem + "-dac.bin"));
    screen.insert(screen.end(), dac.begin(), dac.end());
  }
  // The kind is part of the file name: number 12 in CGA reads 12-cga.bin.
  const auto memory = ReadFileBytes(record_directory / (stem + "-" + kind + ".bin"));
  screen.insert(screen.end(), memory.begin(), memory.end());
  return screen;
}

void PutDemoPictures(const std::filesystem::path& game_directory) {
  const std::filesystem::path demo = std::filesystem::path(LAUNCHER_BUILD_DIR) / "demo";
  for (const char* picture : {"dm96.c", "dm97.c", "dm96.v", "dm97.v"}) {
    // copy_file throws when the target exists, so a directory can be filled only once.
    std::filesystem::copy_file(demo / picture, game_directory / picture);
  }
}

void PutScreenProbe(const std::filesystem::path& game_directory) {
  PutDemoPictures(game_directory);
  std::filesystem::copy_file(SCREEN_PROBE_PROGRAM, game_directory / "ZK2.EXE");
}

}  // namespace testing_support
