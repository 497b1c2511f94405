// The user's pictures folder: what user-dirs.dirs names (as xdg-user-dir reads it), else what
// the environment names, else ~/Pictures.
#include "os/user_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "support/run_program.h"

namespace {

using host::PicturesFolderIn;

TEST(UserFolders, TheFileNamesThePicturesFolder) {
  const std::filesystem::path home = "/home/ana";
  struct Case {
    const char* name;
    const char* file;
    std::optional<std::filesystem::path> folder;
  };
  // The rows run from usable entries to ones that must give nullopt. The quotes, the $HOME prefix
  // or absolute path, and the start of the line all count: the same folder written without quotes
  // or after a # is no answer.
  const Case cases[] = {
      {"UnderHome", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       home / "Bilder"},
      {"Absolute", "XDG_PICTURES_DIR=\"/srv/pictures\"\n", "/srv/pictures"},
      {"Escaped", "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", home / "My \"Pics\""},
      {"LastLineWins", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", home / "B"},
      // The home folder itself is how the desktop says there is none.
      {"TheHomeFolder", "XDG_PICTURES_DIR=\"$HOME/\"\n", std::nullopt},
      {"Commented", "# XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", std::nullopt},
      {"Relative", "XDG_PICTURES_DIR=\"Bilder\"\n", std::nullopt},
      {"Unquoted", "XDG_PICTURES_DIR=$HOME/Bilder\n", std::nullopt},
      {"NotNamed", "XDG_MUSIC_DIR=\"$HOME/Musik\"\n", std::nullopt},
  };
  for (const Case& c : cases) {
    // The loop goes on after a mismatch, so the row's name is what tells which text was read
    // wrongly.
    EXPECT_EQ(PicturesFolderIn(c.file, home), c.folder) << c.name;
  }
}

#ifndef _WIN32  // Windows asks the system for its known folder
// Each step adds a source that outranks the one before and leaves the earlier ones in place, so
// the order of the steps is part of the test.
TEST(UserFolders, WithoutTheFileTheEnvironmentThenPicturesInTheHomeFolder) {
  testing_support::ScratchDirectory home;
  setenv("HOME", home.path().c_str(), 1);
  // This points into the scratch directory, so the user-dirs.dirs of whoever runs the tests cannot
  // decide the answer. The config folder does not exist yet, which is the case without a file.
  setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
  unsetenv("XDG_PICTURES_DIR");
  EXPECT_EQ(host::PicturesFolder(), home.path() / "Pictures");
  setenv("XDG_PICTURES_DIR", "/srv/pictures", 1);
  EXPECT_EQ(host::PicturesFolder(), std::filesystem::path("/srv/pictures"));
  std::filesystem::create_directories(home.path() / "config");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // next call reads it.
  std::ofstream(home.path() / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
  EXPECT_EQ(host::PicturesFolder(), home.path() / "Fotos");
  // The file and an absolute XDG_PICTURES_DIR are both still there, yet without HOME the answer is
  // no folder.
  unsetenv("HOME");
  EXPECT_EQ(host::PicturesFolder(), std::nullopt);
}
#endif

}  // namespace
