// Junctions for DOSBox's drive C, and the removal of the session directory that holds one: the
// game folder behind it keeps every file.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>

#include "handoff/dosbox/session_directory.h"
#include "os/directory_link.h"
#include "support/run_program.h"

namespace {

using testing_support::ReadFileText;
using testing_support::ScratchDirectory;
using testing_support::WriteFileBytes;

TEST(DirectoryJunction, LeadsToTheGameFolderAndTheSessionsRemovalLeavesTheFolderWhole) {
  ScratchDirectory scratch;
  const auto game = scratch.path() / u8"Juegos" / u8"\u042d\u043f\u0438\u0437\u043e\u0434 \u00d1";
  std::filesystem::create_directories(game);
  WriteFileBytes(game / "ZK2.EXE", {'M', 'Z'});
  std::optional<host::SessionDirectory> session(std::in_place, scratch.path());
  const std::filesystem::path tree = session->path();
  std::filesystem::create_directories(tree / "d");
  WriteFileBytes(tree / "d" / "RESULT.TXT", {'1'});
  WriteFileBytes(tree / "dosbox.conf", {'#'});
  SetFileAttributesW((tree / "dosbox.conf").c_str(), FILE_ATTRIBUTE_READONLY);
  const std::error_code error = host::MakeDirectoryLink(game, tree / "c");
  const bool junction = !error;
  if (junction) {
    EXPECT_EQ(ReadFileText(tree / "c" / "ZK2.EXE"), "MZ");
  }
  session.reset();
  EXPECT_FALSE(std::filesystem::exists(tree));
  EXPECT_EQ(ReadFileText(game / "ZK2.EXE"), "MZ");
  // Wine (8.0) makes no reparse points at all.
  if (!junction) GTEST_SKIP() << "no junction can be made here: " << error.message();
}

}  // namespace
