// The game controller in DOSBox: the launcher's mapper file, the configuration that asks for it,
// and a user's configuration that takes the joystick for itself.
#include "handoff/dosbox/dosbox_mapper.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "handoff/dosbox/dosbox_config.h"
#include "support/run_program.h"

namespace {

using testing_support::ScratchDirectory;

// The bindings of the event `name` in a mapper file, as its line gives them.
std::vector<std::string> BindsOf(const std::string& file, const std::string& name) {
  std::istringstream lines(file);
  std::vector<std::string> binds;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(name + " ", 0) != 0) continue;
    for (std::size_t open = line.find('"'); open != std::string::npos;) {
      const std::size_t close = line.find('"', open + 1);
      binds.push_back(line.substr(open + 1, close - open - 1));
      open = line.find('"', close + 1);
    }
  }
  return binds;
}

// Bound as SDL 1.2 numbers the keys (Up 273, Enter 13, Space 32, left Ctrl 306, left Alt 308,
// Esc 27) and the common controller's inputs (buttons A 0, B 1, X 2, Y 3, Back 6, Start 7; the
// D-pad hat's up 1, right 2, down 4, left 8; the stick's axes 0 and 1, 0 for their low end).
TEST(DosBoxMapper, TheControllerTypesTheKeysOfAGameOfItsTime) {
  const std::string file = host::DosBoxMapperFile();
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"key_up", {"key 273", "stick_0 hat 0 1", "stick_0 axis 1 0", "stick_0 axis 7 0"}},
      {"key_down", {"key 274", "stick_0 hat 0 4", "stick_0 axis 1 1", "stick_0 axis 7 1"}},
      {"key_left", {"key 276", "stick_0 hat 0 8", "stick_0 axis 0 0", "stick_0 axis 6 0"}},
      {"key_right", {"key 275", "stick_0 hat 0 2", "stick_0 axis 0 1", "stick_0 axis 6 1"}},
      {"key_enter", {"key 13", "stick_0 button 0", "stick_0 button 7"}},
      {"key_space", {"key 32", "stick_0 button 1"}},
      {"key_lctrl", {"key 306", "stick_0 button 2"}},
      {"key_lalt", {"key 308", "stick_0 button 3"}},
      {"key_esc", {"key 27", "stick_0 button 6"}},
      // The other keys keep their own bindings alone, DOSBox's keys theirs.
      {"key_a", {"key 97"}},
      {"key_1", {"key 49"}},
      {"key_f12", {"key 293"}},
      {"key_kp_0", {"key 256"}},
      {"mod_1", {"key 305", "key 306"}},
      {"hand_shutdown", {"key 290 mod1"}},  // Ctrl+F9
      {"hand_fullscr", {"key 13 mod2"}},    // Alt+Enter
  };
  for (const auto& [name, binds] : expected) EXPECT_EQ(BindsOf(file, name), binds) << name;
  // Nothing moves the emulated joystick.
  EXPECT_EQ(file.find("jaxis"), std::string::npos);
  EXPECT_EQ(file.find("jbutton"), std::string::npos);
  EXPECT_EQ(file.find("jhat"), std::string::npos);
}

TEST(DosBoxMapper, TheConfigurationAsksForItsJoystickTypeWithTheMapperFileOnly) {
  host::DosBoxConfigRequest request;
  request.c_drive = "/c";
  request.d_drive = "/d";
  request.batch_file = "RUN.BAT";
  const std::string without = host::DosBoxConfiguration(request);
  EXPECT_EQ(without.find("mapperfile"), std::string::npos);
  EXPECT_EQ(without.find("[joystick]"), std::string::npos);
  request.mapper_file = "/session/mapper.map";
  const std::string with = host::DosBoxConfiguration(request);
  const std::size_t sdl = with.find("[sdl]\n");
  const std::size_t mapper = with.find("\nmapperfile=/session/mapper.map\n");
  ASSERT_NE(mapper, std::string::npos) << with;
  EXPECT_LT(sdl, mapper);
  EXPECT_EQ(with.find('[', sdl + 1), with.find("[dosbox]")) << "mapperfile outside [sdl]";
  EXPECT_NE(with.find("[joystick]\njoysticktype=fcs\n"), std::string::npos) << with;
}

TEST(DosBoxMapper, AUsersConfigurationWithAJoystickTypeOrMapperFileTakesBoth) {
  struct Case {
    const char* text;
    bool takes;
  };
  const std::vector<Case> cases = {
      {"[sdl]\nfullscreen=true\n[joystick]\ntimed=false\n", false},
      {"[joystick]\n  JoystickType = 4axis\n", true},
      {"[Joystick]\njoysticktype=none\n", true},
      {"[sdl]\nmapperfile=mine.map\n", true},
      {"[dosbox]\njoysticktype=auto\nmapperfile=mine.map\n", false},  // not their sections
      {"[joystick]\n# joysticktype=auto\n", false},
  };
  ScratchDirectory directory;
  for (const Case& c : cases) {
    const auto path = directory.path() / "user.conf";
    std::ofstream(path) << c.text;
    EXPECT_EQ(host::ConfigTakesJoystick(path), c.takes) << c.text;
  }
  EXPECT_FALSE(host::ConfigTakesJoystick(std::nullopt));
  EXPECT_FALSE(host::ConfigTakesJoystick(directory.path() / "missing.conf"));
}

#ifndef _WIN32
// DOSBox itself, where it is installed, reads the file whole: every event in it is one of its
// own. (No controller reaches it here: with SDL's dummy video it sees none.) The Windows build's
// DOSBox reads the same file in its runs under Wine.
TEST(DosBoxMapper, DosBoxKnowsEveryEventOfTheFile) {
  const auto dosbox = testing_support::FindOnPath("dosbox");
  if (!dosbox) GTEST_SKIP() << "DOSBox is not installed here";
  ScratchDirectory directory;
  const auto mapper = directory.path() / host::kDosBoxMapperName;
  std::ofstream(mapper) << host::DosBoxMapperFile();
  const auto conf = directory.path() / "dosbox.conf";
  std::ofstream(conf) << "[sdl]\nmapperfile=" << mapper.string()
                      << "\n[joystick]\njoysticktype=fcs\n[mixer]\nnosound=true\n"
                      << "[autoexec]\nexit\n";
  const auto result = testing_support::RunProgram(
      *dosbox, {"-conf", conf.string()}, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_NE(result.standard_output.find("Loading mapper settings from " + mapper.string()),
            std::string::npos)
      << result.standard_output;
  EXPECT_EQ(result.standard_output.find("Can't find matching event"), std::string::npos)
      << result.standard_output;
}
#endif

}  // namespace
