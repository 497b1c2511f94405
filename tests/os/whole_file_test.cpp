// A new file under the first free name: never over a file that is there, however many programs
// save at once, and nothing left when the writing fails.
#include "os/whole_file.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <thread>

#include "support/run_program.h"

namespace {

using testing_support::ReadFileText;
using testing_support::ScratchDirectory;

// Attempts count from 1: attempt 1 gives shot.txt and attempt 2 gives shot-2.txt. The folder is
// captured by value, so the function does not depend on the argument's lifetime.
std::function<std::filesystem::path(int)> Names(const std::filesystem::path& folder) {
  return [folder](int attempt) {
    return folder / ("shot" + (attempt > 1 ? "-" + std::to_string(attempt) : "") + ".txt");
  };
}

// The text is copied into the function. fputs stops at the first zero byte, so the text must not
// contain one.
std::function<void(std::FILE*)> Text(const std::string& text) {
  return [text](std::FILE* file) { std::fputs(text.c_str(), file); };
}

// Lists whatever the folder holds, so a leftover file under an unexpected name shows up as well.
std::set<std::string> Entries(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(WriteNewFile, ATakenNameIsPassedOver) {
  ScratchDirectory folder;
  testing_support::WriteFileBytes(folder.path() / "shot.txt", {'a'});
  EXPECT_EQ(host::WriteNewFile(Names(folder.path()), Text("b")), folder.path() / "shot-2.txt");
  EXPECT_EQ(ReadFileText(folder.path() / "shot.txt"), "a");
  EXPECT_EQ(ReadFileText(folder.path() / "shot-2.txt"), "b");
}

TEST(WriteNewFile, ManyWritersAtOnceEachHaveANameOfTheirOwn) {
  ScratchDirectory folder;
  constexpr int kWriters = 8;
  std::vector<std::thread> writers;
  for (int i = 0; i < kWriters; ++i) {
    // i is captured by value because the loop changes it while the threads run. The folder can go
    // by reference, since the threads are joined before it is destroyed.
    writers.emplace_back([&folder, i] {
      // Each writer repeats its own letter, 'a' to 'h', 1000 times, so a lost, cut or mixed file
      // can be told from a whole one.
      host::WriteNewFile(Names(folder.path()), Text(std::string(1000, static_cast<char>('a' + i))));
    });
  }
  // Listing the folder before every writer has ended could catch files that are not finished.
  for (std::thread& writer : writers) writer.join();
  std::set<std::string> contents;
  for (const std::string& name : Entries(folder.path())) {
    contents.insert(ReadFileText(folder.path() / name));
  }
  // Eight entries mean that no extra file stayed behind, and eight different contents mean that no
  // writer replaced another's text.
  EXPECT_EQ(Entries(folder.path()).size(), static_cast<std::size_t>(kWriters));
  EXPECT_EQ(contents.size(), static_cast<std::size_t>(kWriters));
  for (const std::string& text : contents) EXPECT_EQ(text.size(), 1000u);
}

TEST(WriteNewFile, AWriteThatFailsLeavesNothing) {
  ScratchDirectory folder;
  EXPECT_THROW(host::WriteNewFile(Names(folder.path()),
                                  [](std::FILE*) { throw std::runtime_error("no picture"); }),
               std::runtime_error);
  // The writer's own exception reaches the caller, and by then the name it had taken must be free
  // again.
  EXPECT_TRUE(Entries(folder.path()).empty());
  // A missing folder must end in an error: it is not a taken name, and no later attempt could
  // succeed there.
  EXPECT_THROW(host::WriteNewFile(Names(folder.path() / "missing"), Text("a")), std::runtime_error);
}

}  // namespace
