// Junctions for DOSBox's drive C, and the removal of the private directory that holds one: the
// game folder behind it keeps every file.
#include "host/windows/directory_junction.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "support/run_program.h"

namespace {

using testing_support::ReadFileText;
using testing_support::ScratchDirectory;
using testing_support::WriteFileBytes;

// A tree with nested folders and a read-only file has to go completely. Windows refuses to delete
// a file that carries the read-only attribute, so the removal has to deal with the attribute as
// well as the depth.
TEST(DirectoryJunction, TheRemovalTakesAWholeTreeReadOnlyFilesIncluded) {
  ScratchDirectory scratch;
  const auto tree = scratch.path() / "launcher-dosbox-1";
  std::filesystem::create_directories(tree / "d" / "deeper");
  WriteFileBytes(tree / "d" / "deeper" / "RESULT.TXT", {'1'});
  WriteFileBytes(tree / "dosbox.conf", {'#'});
  SetFileAttributesW((tree / "dosbox.conf").c_str(), FILE_ATTRIBUTE_READONLY);
  host::windows::RemoveTreeNotFollowing(tree);
  EXPECT_FALSE(std::filesystem::exists(tree));
}

TEST(DirectoryJunction, LeadsToTheGameFolderAndItsRemovalLeavesTheFolderWhole) {
  ScratchDirectory scratch;
  // Cyrillic letters and Ñ share no legacy ANSI code page, so this path survives only if it is
  // handled as wide text throughout.
  const auto game = scratch.path() / u8"Juegos" / u8"\u042d\u043f\u0438\u0437\u043e\u0434 \u00d1";
  std::filesystem::create_directories(game);
  WriteFileBytes(game / "ZK2.EXE", {'M', 'Z'});
  const auto tree = scratch.path() / "launcher-dosbox-2";
  std::filesystem::create_directories(tree);
  const std::error_code error = host::windows::MakeJunction(game, tree / "c");
  // Whatever made the call fail, it must leave no directory at c behind.
  if (error) {
    // Wine (8.0) makes no reparse points at all.
    EXPECT_FALSE(std::filesystem::exists(tree / "c"));
    GTEST_SKIP() << "no junction can be made here: " << error.message();
  }
  EXPECT_EQ(ReadFileText(tree / "c" / "ZK2.EXE"), "MZ");
  // The junction is still in place here, so the removal meets it inside the tree and must delete
  // the link without entering it.
  host::windows::RemoveTreeNotFollowing(tree);
  EXPECT_FALSE(std::filesystem::exists(tree));
  EXPECT_EQ(ReadFileText(game / "ZK2.EXE"), "MZ");
}

}  // namespace
