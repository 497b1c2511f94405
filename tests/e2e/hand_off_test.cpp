// The second half of a run, through the program as a user starts it (headless, scripted keys):
// the beep, the two pictures and the key wait between them, the game started and waited for,
// and the continuation screen after exit code 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "picture/picture_fixture.h"
#include "support/expected_screens.h"
#include "support/run_program.h"
#include "support/tone.h"

namespace {

using picture_testing::Bytes;
using testing_support::Lines;
using testing_support::ProgramResult;
using testing_support::ReadFileBytes;
using testing_support::ReadFileText;
using testing_support::ReadWav;
using testing_support::RunLauncher;
using testing_support::ScratchDirectory;
using testing_support::Wav;
using testing_support::WriteFileBytes;

std::string Hex2(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02x", value & 0xFFu);
  return text;
}

// The keys that the launcher read, in order, from the trace of its console requests.
std::vector<std::string> KeysRead(const std::vector<std::string>& trace) {
  const std::string read = "int21 ah=06 dl=ff -> zf=0 al=";
  std::vector<std::string> keys;
  for (const std::string& line : trace) {
    if (line.starts_with(read)) keys.push_back(line.substr(read.size()));
  }
  return keys;
}

std::ptrdiff_t IndexOf(const std::vector<std::string>& trace, std::string_view prefix) {
  for (std::size_t i = 0; i < trace.size(); ++i) {
    if (trace[i].starts_with(prefix)) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

bool Has(const std::vector<std::string>& trace, std::string_view prefix) {
  return IndexOf(trace, prefix) >= 0;
}

// A game directory, a directory for the snapshots, and runs of the launcher over them.
class HandOffRun : public ::testing::Test {
 protected:
  ProgramResult Run(const std::string& keys, std::vector<std::string> more = {},
                    const std::vector<std::string>& environment = {}) {
    std::vector<std::string> arguments = {"--frontend", "headless",
                                          "--dir",      game_dir().string(),
                                          "--keys",     keys,
                                          "--trace",    trace_path().string(),
                                          "--record",   record_.path().string()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    ProgramResult result = RunLauncher(arguments, environment);
    trace_ = Lines(ReadFileText(trace_path()));
    return result;
  }
  virtual std::filesystem::path game_dir() const { return game_.path(); }
  std::filesystem::path trace_path() const { return record_.path() / "trace.txt"; }

  // A game that is a shell script: it notes where and how it was started, then runs `body`.
  void PutScript(const std::string& body, const std::string& name = "zk2.exe",
                 std::filesystem::perms perms = std::filesystem::perms::owner_all) {
    const std::string script =
        "#!/bin/sh\nprintf '%s|%s|%s' \"$(pwd -P)\" \"$#\" \"$ZK2_TEST_MARK\" > ran.txt\n" + body +
        "\n";
    WriteFileBytes(game_dir() / name, Bytes(script.begin(), script.end()));
    std::filesystem::permissions(game_dir() / name, perms);
  }

  // The snapshot that the trace names last for `why` ("game", "key-wait").
  std::filesystem::path LastSnapshot(std::string_view why, std::string* kind = nullptr) const {
    std::string stem, found_kind;
    for (const std::string& line : trace_) {
      std::istringstream words(line);
      std::string word, number, what, reason;
      if (words >> word >> number >> what >> reason && word == "snapshot" && reason == why) {
        stem = number;
        found_kind = what;
      }
    }
    if (kind != nullptr) *kind = found_kind;
    return record_.path() / (stem + "-" + found_kind + ".bin");
  }

  ScratchDirectory game_;
  ScratchDirectory record_;
  std::vector<std::string> trace_;
};

// --- how the game ends, and what follows ---

struct GameCase {
  const char* name;
  const char* body;  // nullptr: no game file
  const char* file_name;
  std::filesystem::perms perms;
  const char* exec_answer;
  const char* return_code;
  bool continuation;
  const char* told;  // on standard error; "" for nothing
};

void PrintTo(const GameCase& c, std::ostream* out) {
  *out << c.name;
}

class GameEndingTest : public HandOffRun, public ::testing::WithParamInterface<GameCase> {};

constexpr auto kExecutable = std::filesystem::perms::owner_all;
constexpr auto kNotExecutable =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

INSTANTIATE_TEST_SUITE_P(
    Endings, GameEndingTest,
    ::testing::Values(
        GameCase{"ExitCode1", "exit 1", "zk2.exe", kExecutable, "cf=0", "ax=0001", true, ""},
        GameCase{"ExitCode0", "exit 0", "zk2.exe", kExecutable, "cf=0", "ax=0000", false, ""},
        GameCase{"ExitCode2", "exit 2", "zk2.exe", kExecutable, "cf=0", "ax=0002", false, ""},
        GameCase{"ExitCode255", "exit 255", "zk2.exe", kExecutable, "cf=0", "ax=00ff", false, ""},
        GameCase{"NameInCapitals", "exit 1", "ZK2.EXE", kExecutable, "cf=0", "ax=0001", true, ""},
        GameCase{"Missing", nullptr, "zk2.exe", kExecutable, "cf=1 ax=0002", "ax=0000", false,
                 "cannot start the game: no file zk2.exe in "},
        GameCase{"NotExecutable", "exit 1", "zk2.exe", kNotExecutable, "cf=1 ax=0005", "ax=0000",
                 false, "Permission denied"},
        GameCase{"KilledBySignal", "kill -9 $$", "zk2.exe", kExecutable, "cf=0", "ax=0200", false,
                 "zk2.exe was ended by signal 9"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_P(GameEndingTest, TheLauncherGoesOnAsTheGameEnded) {
  const GameCase& c = GetParam();
  if (c.body != nullptr) PutScript(c.body, c.file_name, c.perms);
  const ProgramResult result = Run("a,k,c", {}, {"ZK2_TEST_MARK=handed-over"});
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;

  EXPECT_TRUE(Has(trace_, "int21 ah=4a bx=20b7 es=0ff0 -> cf=0"));
  EXPECT_TRUE(Has(trace_, std::string("int21 ah=4b al=00 name=\"zk2.exe\" -> ") + c.exec_answer));
  EXPECT_TRUE(Has(trace_, std::string("int21 ah=4d -> ") + c.return_code));
  EXPECT_EQ(Has(trace_, "spin 1000"), c.continuation) << "the continuation screen's pause";
  EXPECT_EQ(KeysRead(trace_).size(), c.continuation ? 3u : 2u);
  EXPECT_TRUE(Has(trace_, "int21 ah=4c al=00"));

  if (*c.told != '\0') {
    EXPECT_NE(result.standard_error.find(c.told), std::string::npos) << result.standard_error;
  } else {
    EXPECT_EQ(result.standard_error.find("cannot start"), std::string::npos)
        << result.standard_error;
  }
  if (std::string_view(c.exec_answer) == "cf=0") {
    // Started in the game directory, with no arguments and the launcher's environment.
    EXPECT_EQ(ReadFileText(game_.path() / "ran.txt"),
              std::filesystem::canonical(game_.path()).string() + "|0|handed-over");
  }
}

// --- keys around the pictures and the game; the game finds picture 97 on the screen ---

struct ModeCase {
  const char* name;
  const char* menu_key;
  const char* snapshot_kind;
  char extension;
};

void PrintTo(const ModeCase& c, std::ostream* out) {
  *out << c.name;
}

class PictureShowTest : public HandOffRun, public ::testing::WithParamInterface<ModeCase> {
 protected:
  // Picture 96 fills the screen with colour 1; picture 97, 12 cells by 20, has colour 2.
  void PutPictures(char extension) {
    const bool cga = extension == 'c';
    const auto picture = [&](std::uint8_t height, std::uint8_t width, std::uint8_t colour) {
      const auto pixel = [colour](int, int) { return colour; };
      return picture_testing::Encode(picture_testing::DecodedPicture(
          height, width, picture_testing::ColourEntries(cga ? 4 : 32, colour),
          cga ? picture_testing::PackedPixels(height, width, pixel)
              : picture_testing::PlanarPixels(height, width, pixel)));
    };
    WriteFileBytes(game_.path() / (std::string("dm96.") + extension), picture(25, 40, 1));
    WriteFileBytes(game_.path() / (std::string("dm97.") + extension), picture(12, 20, 2));
  }
  // What the screen holds after both: picture 97 at the top left of the cleared top 96 lines,
  // picture 96 below them.
  static std::uint8_t Shown(int x, int y) {
    if (y >= 96) return 1;
    return x < 160 ? 2 : 0;
  }
};

INSTANTIATE_TEST_SUITE_P(Modes, PictureShowTest,
                         ::testing::Values(ModeCase{"Cga", "a", "cga", 'c'},
                                           ModeCase{"Mcga", "b", "vga", 'v'}),
                         [](const auto& test) { return std::string(test.param.name); });

// Keys pressed during the tone, the mode set and the load of picture 96 are dropped; so are
// keys typed while the game runs. Only a key after picture 96 moves on, and only a key on the
// continuation screen ends it.
TEST_P(PictureShowTest, OnlyKeysAtTheKeyWaitsCount) {
  const ModeCase& mode = GetParam();
  PutPictures(mode.extension);
  PutScript("exit 1");
  const ProgramResult result = Run(std::string(mode.menu_key) + ",tone:1,mode:2,load:3,k,game:4,c");
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(result.standard_error, "");

  const std::vector<std::string> keys = {Hex2(static_cast<unsigned char>(*mode.menu_key)),
                                         Hex2('k'), Hex2('c')};
  EXPECT_EQ(KeysRead(trace_), keys);
  // No key wait after picture 97: from its load to the game, no console request.
  const auto second =
      IndexOf(trace_, std::string("int21 ah=3d al=00 name=\"dm97.") + mode.extension);
  const auto resize = IndexOf(trace_, "int21 ah=4a");
  ASSERT_GT(second, 0);
  ASSERT_GT(resize, second);
  for (auto i = second; i < resize; ++i) {
    EXPECT_FALSE(trace_[static_cast<std::size_t>(i)].starts_with("int21 ah=06"))
        << trace_[static_cast<std::size_t>(i)];
  }

  // The game starts on picture 97, in the launcher's graphics mode.
  std::string kind;
  const Bytes shown = ReadFileBytes(LastSnapshot("game", &kind));
  ASSERT_EQ(kind, mode.snapshot_kind);
  Bytes expected;
  if (kind == "cga") {
    expected.assign(16384, 0);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        auto& byte = expected[static_cast<std::size_t>((y % 2) * 8192 + (y / 2) * 80 + x / 4)];
        byte = static_cast<std::uint8_t>(byte | Shown(x, y) << (6 - 2 * (x % 4)));
      }
    }
  } else {
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) expected.push_back(Shown(x, y));
    }
  }
  EXPECT_EQ(shown, expected);
}

// --- the beep ---

TEST_F(HandOffRun, TheBeepProgramsTimerChannel2AndPort61) {
  PutScript("exit 0");
  Run("a,k");
  const auto start = IndexOf(trace_, "out 43");
  ASSERT_GT(start, 0);
  // Straight after the menu's choice, with the title screen still on: no mode set before it.
  EXPECT_EQ(trace_[static_cast<std::size_t>(start - 1)], "int21 ah=06 dl=ff -> zf=0 al=61");
  ASSERT_GE(trace_.size(), static_cast<std::size_t>(start) + 8);
  const std::string read = trace_[static_cast<std::size_t>(start) + 3];
  ASSERT_TRUE(read.starts_with("in 61 -> ")) << read;
  const unsigned before = static_cast<unsigned>(std::stoul(read.substr(9), nullptr, 16));

  constexpr unsigned kDivisor = 500, kDuration = 1000;
  const std::vector<std::string> expected = {
      "out 43 b6",  // channel 2, low byte then high byte, mode 3, binary
      "out 42 " + Hex2(kDivisor & 0xFF),
      "out 42 " + Hex2(kDivisor >> 8),
      "in 61 -> " + Hex2(before),
      "out 61 " + Hex2(before | 0x03),
      "spin " + std::to_string(2 * kDuration),
      "in 61 -> " + Hex2(before | 0x03),
      "out 61 " + Hex2((before | 0x03) & 0xFC),
  };
  const std::vector<std::string> got(trace_.begin() + start, trace_.begin() + start + 8);
  EXPECT_EQ(got, expected);
}

// speaker.wav holds the beep at 1,193,182 / 500 Hz for 2,000 turns, and covers the whole run.
TEST_F(HandOffRun, TheRecordedSoundHasTheBeepsPitchAndLength) {
  PutScript("exit 1");
  constexpr int kTurnUs = 250;
  Run("a,k,c", {"--turn-us", std::to_string(kTurnUs)});
  const Wav wav = ReadWav(record_.path() / "speaker.wav");
  ASSERT_EQ(wav.channels, 1);
  ASSERT_EQ(wav.rate, 48000);
  ASSERT_EQ(wav.bits, 16);
  // The beep's 2,000 turns and the continuation pause's 1,000.
  EXPECT_GE(wav.samples.size(), static_cast<std::size_t>(3000.0 * kTurnUs * 1e-6 * wav.rate));

  const testing_support::Tone tone = testing_support::FindTone(wav.samples, wav.rate);
  ASSERT_TRUE(tone.found) << "no sound";
  const double beep_hz = 1193182.0 / 500;
  const double length_s = tone.seconds;
  EXPECT_NEAR(length_s, 2000.0 * kTurnUs * 1e-6, 0.5 / beep_hz + 2.0 / wav.rate);

  const testing_support::Pitch pitch = testing_support::FindPitch(wav.samples, tone, wav.rate);
  ASSERT_GT(pitch.crossings, 100u);
  const double pitch_hz = pitch.frequency_hz;
  EXPECT_NEAR(pitch_hz, beep_hz, 0.5);
  std::printf("speaker.wav: %.3f Hz for %.2f ms\n", pitch_hz, length_s * 1000);
}

// --- the continuation screen ---

// Its 4,000 bytes: blanks, black on black, under the two records.
TEST_F(HandOffRun, TheContinuationScreenHoldsItsTwoRecords) {
  PutScript("exit 1");
  Run("a,k,c");
  // The screen as its published layout gives it, shared with the other tests of the screens.
  const testing_support::TextMemory screen = testing_support::ExpectedContinuationScreen();
  const Bytes expected(screen.begin(), screen.end());

  std::string kind;
  const auto snapshot = LastSnapshot("key-wait", &kind);
  ASSERT_EQ(kind, "text");
  const Bytes shown = ReadFileBytes(snapshot);
  EXPECT_EQ(shown, expected) << testing_support::DescribeDifferences(screen, shown);
  EXPECT_TRUE(trace_[static_cast<std::size_t>(IndexOf(trace_, "int21 ah=4d") + 1)] ==
              "int10 ah=00 al=03");
}

// --- a DOS program, run in DOSBox ---

bool OnPath(const char* program) {
  return testing_support::FindOnPath(program).has_value();
}

struct DosCase {
  const char* name;
  bool assembled;  // an MZ program assembled with nasm; otherwise a .com-style image
  const char* return_code;
  bool continuation;
};

void PrintTo(const DosCase& c, std::ostream* out) {
  *out << c.name;
}

class DosProgramTest : public HandOffRun, public ::testing::WithParamInterface<DosCase> {
 protected:
  // Quotes, a semicolon, blanks and a newline: none of them may reach DOSBox's commands.
  std::filesystem::path game_dir() const override { return dos_game_; }
  void SetUp() override { std::filesystem::create_directory(dos_game_); }
  std::filesystem::path dos_game_ = game_.path() / "a \"game\"; dir\nwith 'all' of it";
};

INSTANTIATE_TEST_SUITE_P(Programs, DosProgramTest,
                         ::testing::Values(DosCase{"ComImageExitCode1", false, "ax=0001", true},
                                           DosCase{"MzProgramExitCode42", true, "ax=002a", false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_P(DosProgramTest, RunsInDosBox) {
  const DosCase& c = GetParam();
  if (!OnPath("dosbox"))
    GTEST_SKIP() << "DOSBox is not installed here: install the dosbox package to run DOS programs";
  if (c.assembled) {
    if (!OnPath("nasm")) GTEST_SKIP() << "nasm is not installed here: install the nasm package";
    const std::filesystem::path source = record_.path() / "zk2.asm";
    std::ofstream(source)
        << "bits 16\norg 0\nheader:\n  db 'MZ'\n"
           "  dw (file_end - header) % 512\n  dw (file_end - header + 511) / 512\n"
           "  dw 0, 2, 0x10, 0xFFFF, 0, 0x100, 0, 0, 0, 0x1C, 0\n"
           "  times 32 - ($ - $$) db 0\n"
           "  mov ax, 0x4C2A\n  int 0x21\nfile_end:\n";
    // The scratch paths hold no character that the shell would take for its own.
    const std::string command =
        "nasm -f bin -o " + (record_.path() / "zk2.exe").string() + " " + source.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::filesystem::copy_file(record_.path() / "zk2.exe", dos_game_ / "ZK2.EXE");
  } else {
    WriteFileBytes(dos_game_ / "ZK2.EXE", {0xB8, 0x01, 0x4C, 0xCD, 0x21});  // mov ax,4C01h; int 21h
  }
  const ProgramResult result = Run("a,k,c");
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_TRUE(Has(trace_, "int21 ah=4b al=00 name=\"zk2.exe\" -> cf=0")) << result.standard_error;
  EXPECT_TRUE(Has(trace_, std::string("int21 ah=4d -> ") + c.return_code)) << result.standard_error;
  EXPECT_EQ(Has(trace_, "spin 1000"), c.continuation);
}

// --- the stand-in game of the demo ---

TEST_F(HandOffRun, TheStandInGameEndsAtOnceWithTheCodeItIsGiven) {
  const std::filesystem::path stand_in =
      std::filesystem::path(LAUNCHER_BUILD_DIR) / "demo" / "zk2.exe";
  ASSERT_TRUE(std::filesystem::exists(stand_in)) << stand_in;
  std::filesystem::copy_file(stand_in, game_.path() / "zk2.exe");
  struct Case {
    const char* setting;
    const char* return_code;
  };
  for (const Case c : {Case{"ZK2_EXIT_CODE=1", "ax=0001"}, Case{"ZK2_EXIT_CODE=0", "ax=0000"},
                       Case{"ZK2_EXIT_CODE=", "ax=0000"}}) {
    SCOPED_TRACE(c.setting);
    // No terminal (standard input is /dev/null) and no display.
    const ProgramResult result =
        Run("a,k,c", {}, {c.setting, "SDL_VIDEODRIVER=dummy", "DISPLAY=", "WAYLAND_DISPLAY="});
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_TRUE(Has(trace_, std::string("int21 ah=4d -> ") + c.return_code));
  }
}

}  // namespace
