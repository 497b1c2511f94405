// Runs an attacker would try, end to end: a font that claims more than it holds, a game that is a
// loop of links or sits in a directory the user may not search or read, a relative --dosbox, a
// temporary folder of a thousand characters, a DOS program DOSBox refuses, a device as DOSBox's
// configuration, DOSBox's captures and a DOSBox that says too much, a
// trace or record directory that cannot take what is written, a picture tool pointed at a FIFO,
// a picture file one byte short of what is read, and a game whose own children are left running
// when the launcher is stopped or killed. Each row: the exit status, the lines told, the screens
// reached, the files left, and no process of the game's group left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing_support::Lines;
using testing_support::ReadFileBytes;
using testing_support::ReadFileText;
using testing_support::ScratchDirectory;
using testing_support::SpawnOptions;
using testing_support::SpawnProgram;
using testing_support::WriteFileBytes;
using Bytes = std::vector<std::uint8_t>;

const fs::path kDemo = fs::path(LAUNCHER_BUILD_DIR) / "demo";

// Built with the sanitizers, as the program under test is.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// What one row sets up: the command and where it runs, and what it leaves to be checked.
struct Scene {
  fs::path scratch;  // the run's working directory; writable by anyone
  fs::path game;     // the game directory, with the demo's pictures
  std::vector<std::string> command;
  std::vector<std::string> environment;
  bool as_other_user = false;  // run as nobody when the tests run as root, so permissions hold
  bool traced = true;          // the launcher writes scratch/trace.txt
  std::function<void(const Scene&)> check;  // more to check once the run is over
};

std::vector<std::string> Launcher(const Scene& scene, std::vector<std::string> more) {
  std::vector<std::string> command = {LAUNCHER_BINARY, "--frontend", "headless", "--dir",
                                      scene.game.string()};
  command.insert(command.end(), more.begin(), more.end());
  return command;
}

std::string ShellQuoted(const std::string& word);

void PutScript(const fs::path& file, const std::string& body) {
  const std::string script = "#!/bin/sh\n" + body + "\n";
  WriteFileBytes(file, {script.begin(), script.end()});
  fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
}

// `command` run by the shell after `before` (limits, a process in the background).
std::vector<std::string> InShell(const std::string& before,
                                 const std::vector<std::string>& command) {
  std::string line = before + " exec";
  for (const std::string& word : command) line += " " + ShellQuoted(word);
  return {"/bin/sh", "-c", line};
}

// A game that notes its process number and waits, with a child of its own, far longer than any
// test.
const char* const kWaitingGame = "echo $$ > game.pid.new && mv game.pid.new game.pid\nsleep 60";

// A DOS program of five bytes that ends with exit code 1: mov ax, 4C01h; int 21h.
const Bytes kDosExitCodeOne = {0xB8, 0x01, 0x4C, 0xCD, 0x21};

// The temporary folder of a row's run: a directory of its own in the scratch directory, so that
// the kept logs and the launcher's own directory are the row's.
fs::path TemporaryIn(Scene& s) {
  const fs::path temporary = s.scratch / "tmp";
  fs::create_directories(temporary);
  s.environment.push_back("TMPDIR=" + temporary.string());
  return temporary;
}

Bytes Le32(std::initializer_list<std::uint32_t> values) {
  Bytes bytes;
  for (const std::uint32_t v : values) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  return bytes;
}

// A PSF2 font of `count` glyphs of 16 bytes, without a Unicode table, its glyphs said to start
// at `offset`, with `glyph_bytes_held` bytes of glyphs after the header.
Bytes Psf2Font(std::uint32_t count, std::uint32_t offset, std::size_t glyph_bytes_held) {
  Bytes font = Le32({0x864AB572u, 0, offset, 0, count, 16, 16, 8});
  font.resize(font.size() + glyph_bytes_held, 0x5A);
  return font;
}

// A CGA picture of one cell whose stream fills a 40,999-byte file exactly and has no end
// marker: a literal header, a literal of one byte, then run pairs. The one zero byte that the
// read puts after it is no end marker.
Bytes PictureOneByteShortOfTheRead() {
  Bytes file = {0x00, 0x06, 1, 1, 1, 0xF0, 0xF0, 0xF0, 0x00, 0x01, 0x1B};
  while (file.size() < 40999) file.insert(file.end(), {0x01, 0xE4});
  return file;
}

struct Attack {
  const char* name;
  std::function<void(Scene&)> set_up;
  int status;  // 128 + N when killed by signal N
  // What standard error says, a part of each line in order; every line of it is one of these.
  std::vector<std::string> told;
  // The screens reached, from the trace: the continuation screen, the exit screen.
  bool continuation = false;
  bool exit_screen = true;
  // Sent to the launcher once the game runs (it writes game.pid), 0 for none.
  int signal = 0;
  // The row runs DOSBox itself: skipped where none is installed.
  bool needs_dosbox = false;
};

void PrintTo(const Attack& a, std::ostream* out) {
  *out << a.name;
}

struct Ended {
  std::optional<int> status;  // none: still running after the timeout, then killed
  std::string standard_error, standard_output;
  pid_t game = -1;        // the game's process, once it ran
  pid_t game_group = -1;  // its process group while it ran
};

std::string ShellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

pid_t ReadPid(const fs::path& file) {
  const std::string text = ReadFileText(file);
  return text.empty() ? -1 : static_cast<pid_t>(std::stol(text));
}

// Whether no process of process group `group` is left, within a few seconds. The test takes in
// the orphans of what it runs, so that it can tell an ended process from one left running.
bool GroupGone(pid_t group) {
  for (int i = 0; i < 500; ++i) {
    while (waitpid(-group, nullptr, WNOHANG) > 0) {
    }
    if (kill(-group, 0) != 0 && errno == ESRCH) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

Ended RunScene(const Scene& scene, int signal);

class HostileRunTest : public ::testing::TestWithParam<Attack> {};

INSTANTIATE_TEST_SUITE_P(
    Attacks, HostileRunTest,
    ::testing::Values(
        // The font is read only when recording.
        Attack{"FontWithFewerGlyphsThanCodePage437",
               [](Scene& s) {
                 WriteFileBytes(s.scratch / "ten.psf", Psf2Font(10, 32, 10 * 16));
                 s.command = Launcher(s, {"--keys", "esc", "--record", "rec", "--font", "ten.psf"});
                 s.traced = false;
               },
               1,
               {"launcher: ten.psf: the console font has 10 glyphs and no Unicode table"},
               false,
               false},
        Attack{"FontWhoseGlyphsStartPastItsEnd",
               [](Scene& s) {
                 WriteFileBytes(s.scratch / "far.psf", Psf2Font(512, 256 * 1024, 4096));
                 s.command = Launcher(s, {"--keys", "esc", "--record", "rec"});
                 s.environment = {"LAUNCHER_FONT=far.psf"};
                 s.traced = false;
               },
               1,
               {"launcher: far.psf: the console font is cut short"},
               false,
               false},
        Attack{"GameIsALinkToItself",
               [](Scene& s) {
                 fs::create_symlink("zk2.exe", s.game / "zk2.exe");
                 s.command = Launcher(s, {"--keys", "a,k"});
               },
               0,
               {"zk2.exe: Too many levels of symbolic links"}},
        // Nothing in it can be looked at: the pictures cannot be opened, nor the game started.
        Attack{
            "GameDirectoryWithoutSearchPermission",
            [](Scene& s) {
              PutScript(s.game / "zk2.exe", "exit 1");
              fs::permissions(
                  s.game, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
              s.command = Launcher(s, {"--keys", "a,k"});
              s.as_other_user = true;
            },
            0,
            {"launcher: dm96.c: cannot be opened (access denied)",
             "launcher: dm97.c: cannot be opened (access denied)", "zk2.exe: Permission denied"}},
        // Names spelt as asked for are found without reading the directory, pictures and game
        // alike.
        Attack{"GameDirectoryWithSearchButNoReadPermission",
               [](Scene& s) {
                 PutScript(s.game / "zk2.exe", "exit 1");
                 fs::permissions(s.game, fs::perms::owner_exec | fs::perms::group_exec |
                                             fs::perms::others_exec);
                 s.command = Launcher(s, {"--keys", "a,k,c"});
                 s.as_other_user = true;
               },
               0,
               {},
               true},
        // DOSBox runs in a directory of its own; ./dosbox is the one beside the launcher's start.
        Attack{"DosBoxGivenAsARelativePath",
               [](Scene& s) {
                 WriteFileBytes(s.game / "ZK2.EXE", {0xB8, 0x01, 0x4C, 0xCD, 0x21});
                 PutScript(s.scratch / "mydosbox",
                           "echo ran > " + ShellQuoted((s.scratch / "ran").string()));
                 s.command = Launcher(s, {"--keys", "a,k", "--dosbox", "./mydosbox"});
                 s.check = [](const Scene& scene) {
                   EXPECT_EQ(ReadFileText(scene.scratch / "ran"), "ran\n")
                       << "the DOSBox named did not run";
                 };
               },
               0,
               {"DOSBox"}},
        // DOSBox starts from a working directory of its own, to which every path it is given
        // is relative, wherever the temporary folder is.
        Attack{"TemporaryFolderOfAThousandCharacters",
               [](Scene& s) {
                 fs::path temporary = s.scratch;
                 for (int i = 0; i < 5; ++i) temporary /= std::string(199, 't');
                 fs::create_directories(temporary);
                 ASSERT_GE(temporary.string().size(), 1000u);
                 WriteFileBytes(s.game / "ZK2.EXE", kDosExitCodeOne);
                 s.command = Launcher(s, {"--keys", "a,k,c"});
                 s.environment = {"TMPDIR=" + temporary.string()};
               },
               0,
               {},
               true,
               true,
               0,
               true},
        // An MZ header that claims 65,535 pages of 512 bytes: no DOS has the memory to load it.
        Attack{"DosProgramThatDosBoxRefusesToLoad",
               [](Scene& s) {
                 Bytes exe = {'M',  'Z',  0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x02, 0x00,
                              0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
                              0x00, 0x00, 0x00, 0x00, 0x1C, 0x00, 0x00, 0x00};
                 exe.resize(64, 0x90);
                 WriteFileBytes(s.game / "ZK2.EXE", exe);
                 TemporaryIn(s);
                 s.command = Launcher(s, {"--keys", "a,k,c"});
               },
               0,
               {"launcher: cannot start the game: ZK2.EXE: DOSBox cannot load it ("},
               false,
               true,
               0,
               true},
        // A configuration that never ends (or a FIFO that never opens): DOSBox is not started.
        Attack{"DevZeroAsDosBoxConfiguration",
               [](Scene& s) {
                 WriteFileBytes(s.game / "ZK2.EXE", kDosExitCodeOne);
                 PutScript(s.scratch / "mydosbox",
                           "echo ran > " + ShellQuoted((s.scratch / "ran").string()));
                 TemporaryIn(s);
                 s.command = Launcher(
                     s, {"--keys", "a,k", "--dosbox", "./mydosbox", "--dosbox-conf", "/dev/zero"});
                 s.check = [](const Scene& scene) {
                   EXPECT_FALSE(fs::exists(scene.scratch / "ran")) << "DOSBox was started";
                 };
               },
               0,
               {"launcher: cannot start the game: /dev/zero (--dosbox-conf): is not a regular "
                "file, and the launcher opens no other"}},
        // DOSBox's own screenshot (Ctrl+F5) goes where the window's screenshots go and stays
        // there, said in one line; DOSBox holds no descriptor of the game's (it is the stand-in
        // here: it writes its capture where its configuration says, and says so as DOSBox does).
        Attack{"DosBoxCapturesOutliveTheRun",
               [](Scene& s) {
                 WriteFileBytes(s.game / "ZK2.EXE", kDosExitCodeOne);
                 fs::create_directory(s.scratch / "shots");
                 PutScript(s.scratch / "mydosbox",
                           "cap=$(sed -n 's/^captures=//p' dosbox.conf)\n"
                           "[ -n \"$cap\" ] || cap=capture\n"
                           "mkdir -p \"$cap\" && printf png > \"$cap/zk2_000.png\"\n"
                           "echo \"Capturing Screenshot to $cap/zk2_000.png\"\n"
                           "for fd in /proc/$$/fd/*; do readlink \"$fd\"; done > " +
                               ShellQuoted((s.scratch / "descriptors").string()) +
                               "\n"
                               "printf '1 0\\r\\n' > d/RESULT.TXT");
                 TemporaryIn(s);
                 s.command = Launcher(
                     s, {"--keys", "a,k,c", "--dosbox", "./mydosbox", "--screenshot-dir", "shots"});
                 s.check = [](const Scene& scene) {
                   EXPECT_EQ(ReadFileText(scene.scratch / "shots" / "zk2_000.png"), "png");
                   const std::string descriptors = ReadFileText(scene.scratch / "descriptors");
                   EXPECT_FALSE(descriptors.empty());
                   EXPECT_EQ(descriptors.find("ZK2.EXE"), std::string::npos) << descriptors;
                 };
               },
               0,
               {"launcher: DOSBox's capture zk2_000.png is in "},
               true},
        // 10 MB of DOSBox's output and the sound library's complaints: the kept log holds the
        // beginning and the end, 64 KiB at most, and none of the complaints.
        Attack{"ChattyDosBoxKeepsABoundedLog",
               [](Scene& s) {
                 WriteFileBytes(s.game / "ZK2.EXE", kDosExitCodeOne);
                 PutScript(s.scratch / "mydosbox",
                           "echo 'DOSBox begins'\n"
                           "echo 'ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM "
                           "default'\n"
                           "yes 'DOSBox says this again' | head -c 10000000\n"
                           "echo 'DOSBox ends'\n"
                           "exit 3");
                 TemporaryIn(s);
                 s.command = Launcher(s, {"--keys", "a,k", "--dosbox", "./mydosbox"});
                 s.check = [](const Scene& scene) {
                   const std::string told = ReadFileText(scene.scratch / "stderr");
                   const std::string in = "DOSBox's output is in ";
                   const std::size_t at = told.find(in);
                   ASSERT_NE(at, std::string::npos) << told;
                   const fs::path log =
                       told.substr(at + in.size(), told.find('\n', at) - at - in.size());
                   const std::string kept = ReadFileText(log);
                   EXPECT_LE(kept.size(), 65u * 1024) << log;
                   EXPECT_TRUE(kept.starts_with("DOSBox begins\n")) << kept.substr(0, 80);
                   EXPECT_TRUE(kept.ends_with("DOSBox ends\n"));
                   EXPECT_EQ(kept.find("ALSA lib"), std::string::npos);
                 };
               },
               0,
               {"launcher: DOSBox ended (status 3) before ZK2.EXE did; taken as exit code 0; "
                "DOSBox's output is in "}},
        Attack{"TraceToAFullDevice",
               [](Scene& s) {
                 PutScript(s.game / "zk2.exe", "exit 0");
                 s.command = Launcher(s, {"--keys", "a,k", "--trace", "/dev/full"});
                 s.traced = false;
               },
               1,
               {"launcher: --trace: cannot write \"/dev/full\": No space left on device"},
               false,
               false},
        // A file size limit of 4 KiB, as a full disk that takes 4 KiB of each file: the
        // 4,000-byte text snapshot fits, its PNG not. The limit's signal ends nothing: the write
        // fails, as on a full disk.
        Attack{"RecordPastTheFileSizeLimit",
               [](Scene& s) {
                 s.command = Launcher(s, {"--keys", "a,k", "--record", "rec"});
                 s.command = InShell("ulimit -f 8;", s.command);
                 s.check = [](const Scene& scene) {
                   std::vector<std::string> left;
                   for (const auto& entry : fs::directory_iterator(scene.scratch / "rec")) {
                     left.push_back(entry.path().filename().string());
                   }
                   std::sort(left.begin(), left.end());
                   EXPECT_EQ(left, (std::vector<std::string>{"001-text.bin", "speaker.wav"}))
                       << "a snapshot is written whole or not at all";
                   EXPECT_EQ(ReadFileBytes(scene.scratch / "rec" / "001-text.bin").size(), 4000u);
                 };
               },
               1,
               {"launcher: rec/001.png: File too large"},
               false,
               false},
        // The trace's reader opens the FIFO and goes away while the game runs: the trace cannot
        // be handed on, which is told as a full disk is.
        Attack{"TraceIntoAFifoWhoseReaderLeft",
               [](Scene& s) {
                 ASSERT_EQ(mkfifo((s.scratch / "trace.fifo").c_str(), 0666), 0);
                 PutScript(s.game / "zk2.exe", "sleep 1");
                 s.command = InShell("(exec 3<trace.fifo) &",
                                     Launcher(s, {"--keys", "a,k", "--trace", "trace.fifo"}));
                 s.traced = false;
               },
               1,
               {"launcher: --trace: cannot write \"trace.fifo\": Broken pipe"},
               false,
               false},
        // Descriptors run out before the run begins: one line, not an abort. (The numbers from 3
        // on are free, whatever the test was given: only the first one is left for the loader.)
        Attack{"TooFewDescriptors",
               [](Scene& s) {
                 if (kSanitized) {
                   GTEST_SKIP() << "the sanitizers' own checks need descriptors of their own";
                 }
                 s.command = InShell("exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-; ulimit -n 4;",
                                     Launcher(s, {"--keys", "esc"}));
                 s.traced = false;
               },
               1,
               {"launcher: cannot make a pipe for signals: Too many open files"},
               false,
               false},
        // The game holds none of the launcher's files: the trace, the snapshots, the font, the
        // pictures, the game itself.
        Attack{"TheGameInheritsNoFileOfTheRun",
               [](Scene& s) {
                 PutScript(s.game / "zk2.exe", "exec ls -l /proc/self/fd/ > fds.txt");
                 s.command = Launcher(s, {"--keys", "b,k", "--record", "rec"});
                 s.check = [](const Scene& scene) {
                   const std::string listing = ReadFileText(scene.game / "fds.txt");
                   ASSERT_FALSE(listing.empty());
                   for (const std::string& line : Lines(listing)) {
                     const auto arrow = line.find(" -> ");
                     if (arrow == std::string::npos || line.ends_with("/fds.txt")) continue;
                     const std::string target = line.substr(arrow + 4);
                     for (const fs::path& run_file :
                          {scene.game, scene.scratch / "trace.txt", scene.scratch / "rec"}) {
                       EXPECT_FALSE(target.starts_with(run_file.string())) << line;
                     }
                   }
                 };
               },
               0,
               {}},
        Attack{"PictureToolInfoOnAFifo",
               [](Scene& s) {
                 ASSERT_EQ(mkfifo((s.scratch / "dm96.v").c_str(), 0666), 0);
                 s.command = {DMPIC_BINARY, "info", "dm96.v"};
                 s.traced = false;
                 s.check = [](const Scene& scene) {
                   EXPECT_EQ(ReadFileText(scene.scratch / "stdout"),
                             "dm96.v: is not a regular file, and the launcher opens no other\n");
                 };
               },
               1,
               {},
               false,
               false},
        Attack{"PictureToolDecodeOfAFifo",
               [](Scene& s) {
                 ASSERT_EQ(mkfifo((s.scratch / "dm96.c").c_str(), 0666), 0);
                 s.command = {DMPIC_BINARY, "decode", "dm96.c", "out.png"};
                 s.traced = false;
                 s.check = [](const Scene& scene) {
                   EXPECT_FALSE(fs::exists(scene.scratch / "out.png"));
                 };
               },
               1,
               {"dmpic: dm96.c: is not a regular file, and the launcher opens no other"},
               false,
               false},
        // Standard output that the shell appends to a file: the file keeps what it held.
        Attack{"PictureToolDecodeToStandardOutputAppended",
               [](Scene& s) {
                 WriteFileBytes(s.scratch / "log.bin", {'k', 'e', 'p', 't', '\n'});
                 s.command = InShell(
                     "", {DMPIC_BINARY, "decode", (s.game / "dm96.v").string(), "/dev/stdout"});
                 s.command.back() += " >> log.bin";
                 s.traced = false;
                 s.check = [](const Scene& scene) {
                   const Bytes log = ReadFileBytes(scene.scratch / "log.bin");
                   const Bytes start = {'k', 'e', 'p', 't', '\n', 0x89, 'P', 'N', 'G'};
                   ASSERT_GE(log.size(), start.size());
                   EXPECT_EQ(Bytes(log.begin(), log.begin() + 9), start);
                 };
               },
               0,
               {},
               false,
               false},
        // A link to a file that is not there yet stays a link, and the file is made.
        Attack{"PictureToolDecodeThroughALinkToAFileNotYetThere",
               [](Scene& s) {
                 fs::create_symlink("made.png", s.scratch / "link.png");
                 s.command = {DMPIC_BINARY, "decode", (s.game / "dm96.v").string(), "link.png"};
                 s.traced = false;
                 s.check = [](const Scene& scene) {
                   EXPECT_TRUE(fs::is_symlink(scene.scratch / "link.png"));
                   EXPECT_EQ(ReadFileBytes(scene.scratch / "made.png").at(1), 'P');
                 };
               },
               0,
               {},
               false,
               false},
        // The launcher and the picture tool tell the same of it.
        Attack{"PictureOneByteShortOfWhatIsRead",
               [](Scene& s) {
                 WriteFileBytes(s.game / "dm96.c", PictureOneByteShortOfTheRead());
                 PutScript(s.game / "zk2.exe", "exit 0");
                 s.command = Launcher(s, {"--keys", "a,k"});
                 s.check = [](const Scene& scene) {
                   Scene tool = scene;
                   tool.command = {DMPIC_BINARY, "info", (scene.game / "dm96.c").string()};
                   const Ended described = RunScene(tool, 0);
                   EXPECT_EQ(described.status, 1);
                   EXPECT_NE(described.standard_output.find(
                                 "  problem: the stream has no end marker within the 41000 "
                                 "bytes that are read\n"),
                             std::string::npos)
                       << described.standard_output;
                 };
               },
               0,
               {"launcher: dm96.c: the stream has no end marker within the 41000 bytes that are "
                "read; cut there, the picture is shown"}},
        // A game directory whose name would break the lines and steer the terminal, with
        // neither pictures nor a game in it: every notice is one line, its name escaped.
        Attack{"NamesThatWouldSteerTheTerminal",
               [](Scene& s) {
                 s.game = s.scratch /
                          "a\nb\x1b[31mc\xC2\x9B"
                          "2Jd";
                 fs::create_directory(s.game);
                 s.command = Launcher(s, {"--keys", "a,k"});
               },
               0,
               {"launcher: no episode here: ", "launcher: dm96.c: not found in ",
                "launcher: dm97.c: not found in ",
                "launcher: cannot start the game: no file zk2.exe in "}},
        // The game's own child is in the game's process group, which is ended with it.
        Attack{"SigtermWhileTheGameRuns",
               [](Scene& s) {
                 PutScript(s.game / "zk2.exe", kWaitingGame);
                 s.command = Launcher(s, {"--keys", "b,k"});
               },
               128 + SIGTERM,
               {"launcher: ended by signal 15"},
               false,
               false,
               SIGTERM},
        Attack{"SigintWhileTheGameRuns",
               [](Scene& s) {
                 PutScript(s.game / "zk2.exe", kWaitingGame);
                 s.command = Launcher(s, {"--keys", "b,k"});
               },
               128 + SIGINT,
               {"launcher: ended by signal 2"},
               false,
               false,
               SIGINT},
        Attack{"SigquitWhileTheGameRuns",
               [](Scene& s) {
                 PutScript(s.game / "zk2.exe", kWaitingGame);
                 s.command = Launcher(s, {"--keys", "b,k"});
               },
               128 + SIGQUIT,
               {"launcher: ended by signal 3"},
               false,
               false,
               SIGQUIT},
        Attack{"SighupWhileTheGameRuns",
               [](Scene& s) {
                 PutScript(s.game / "zk2.exe", kWaitingGame);
                 s.command = Launcher(s, {"--keys", "b,k"});
               },
               128 + SIGHUP,
               {"launcher: ended by signal 1"},
               false,
               false,
               SIGHUP},
        // Killed outright, the launcher leaves nothing of the game running either.
        Attack{"SigkillWhileTheGameRuns",
               [](Scene& s) {
                 PutScript(s.game / "zk2.exe", kWaitingGame);
                 s.command = Launcher(s, {"--keys", "b,k"});
                 s.traced = false;
               },
               128 + SIGKILL,
               {},
               false,
               false,
               SIGKILL}),
    [](const auto& test) { return std::string(test.param.name); });

// Runs `scene.command` in `scene.scratch`, standard input from /dev/null, output into files
// there; sends `signal` once the game has written game.pid. Gives up after 20 seconds.
Ended RunScene(const Scene& scene, int signal) {
  std::vector<std::string> words = scene.command;
  if (scene.as_other_user && geteuid() == 0) {
    words.insert(words.begin(),
                 {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  }
  const std::filesystem::path out = scene.scratch / "stdout";
  const std::filesystem::path err = scene.scratch / "stderr";
  Ended ended;
  pid_t pid = -1;
  try {
    SpawnOptions options;
    options.out = out;
    options.err = err;
    options.extra_environment = scene.environment;
    options.working_directory = scene.scratch;
    pid = SpawnProgram(words, options);
  } catch (const std::runtime_error& e) {
    ADD_FAILURE() << e.what();
    return ended;
  }

  const auto deadline = std::chrono::steady_clock::now() + 20s;
  bool signalled = signal == 0;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (ended.game < 0 && fs::exists(scene.game / "game.pid")) {
      ended.game = ReadPid(scene.game / "game.pid");
      ended.game_group = getpgid(ended.game);
      std::this_thread::sleep_for(100ms);  // the game's own child starts
    }
    if (!signalled && ended.game > 0) {
      kill(pid, signal);
      signalled = true;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(5ms);
  }
  ended.standard_output = ReadFileText(out);
  ended.standard_error = ReadFileText(err);
  return ended;
}

TEST_P(HostileRunTest, EndsAsDefined) {
  const Attack& a = GetParam();
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  ScratchDirectory scratch;
  Scene scene;
  scene.scratch = scratch.path();
  scene.game = scratch.path() / "game";
  fs::permissions(scene.scratch, fs::perms::all);
  fs::create_directory(scene.game);
  for (const char* name : {"dm96.c", "dm97.c", "dm96.v", "dm97.v"}) {
    fs::copy_file(kDemo / name, scene.game / name);
  }
  if (a.needs_dosbox && !testing_support::FindOnPath("dosbox")) {
    GTEST_SKIP() << "DOSBox is not installed here";
  }
  a.set_up(scene);
  if (IsSkipped()) return;
  // The rows about permissions run as nobody, who must be able to run the launcher itself: not
  // so where the build tree or the system's libraries are closed to other users.
  if (scene.as_other_user && geteuid() == 0 &&
      std::system("/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups " LAUNCHER_BINARY
                  " --version >/dev/null 2>&1") != 0) {
    fs::permissions(scene.game, fs::perms::owner_all);
    GTEST_SKIP() << "the user nobody cannot run the launcher here";
  }
  if (scene.traced) {
    scene.command.insert(scene.command.end(), {"--trace", (scene.scratch / "trace.txt").string()});
  }

  const Ended ended = RunScene(scene, a.signal);
  // Permissions back, so the scratch directory can be removed.
  fs::permissions(scene.game, fs::perms::owner_all);

  ASSERT_TRUE(ended.status.has_value()) << "still running after 20 s: " << ended.standard_error;
  EXPECT_EQ(*ended.status, a.status) << ended.standard_error;

  const std::vector<std::string> lines = Lines(ended.standard_error);
  ASSERT_EQ(lines.size(), a.told.size()) << ended.standard_error;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NE(lines[i].find(a.told[i]), std::string::npos) << lines[i];
    // Nothing in a line that a terminal would take for a control, a name's included.
    for (std::size_t at = 0; at < lines[i].size(); ++at) {
      const auto byte = static_cast<unsigned char>(lines[i][at]);
      const auto next = at + 1 < lines[i].size() ? static_cast<unsigned char>(lines[i][at + 1]) : 0;
      EXPECT_TRUE(byte >= 0x20 && byte != 0x7F && !(byte == 0xC2 && next >= 0x80 && next < 0xA0))
          << lines[i];
    }
  }

  if (scene.traced) {
    const std::vector<std::string> trace = Lines(ReadFileText(scene.scratch / "trace.txt"));
    const auto has = [&](std::string_view line) {
      return std::find(trace.begin(), trace.end(), line) != trace.end();
    };
    EXPECT_EQ(has("spin 1000"), a.continuation) << "the continuation screen's pause";
    EXPECT_EQ(has("int21 ah=4c al=00"), a.exit_screen) << "the exit screen";
  }

  if (ended.game > 0) {
    EXPECT_EQ(ended.game_group, ended.game) << "the game runs in a process group of its own";
    EXPECT_TRUE(GroupGone(ended.game)) << "a process of the game's group is still running";
    if (ended.game_group == ended.game) kill(-ended.game, SIGKILL);
  }
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  if (scene.check) scene.check(scene);
}

}  // namespace
