// Runs the launcher program as a whole process, as a user would, and gathers what it left.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct ProgramResult {
  int exit_status = -1;  // the process's exit status; 128 + N when killed by signal N
  std::string standard_error;
  std::string standard_output;
};

// Runs the launcher binary with `arguments`, standard input from /dev/null, and extra
// environment entries ("NAME=value") added to the test's own environment, in place of its entries
// of the same name.
ProgramResult RunLauncher(const std::vector<std::string>& arguments,
                          const std::vector<std::string>& extra_environment = {});
// The same for another program (a copy of the launcher elsewhere, say).
ProgramResult RunProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments,
                         const std::vector<std::string>& extra_environment = {});

#ifndef _WIN32
// Starts argv[0] (a path) with `argv`, standard input from /dev/null, standard output and error
// into the files `out` and `err`, and the environment as RunProgram gives it; the child's
// process id, for the caller to wait for. Throws when the program cannot be started.
int SpawnProgram(const std::vector<std::string>& argv,
                 const std::vector<std::string>& extra_environment,
                 const std::filesystem::path& out, const std::filesystem::path& err);
#endif

// A fresh, empty directory for one test, removed when the object goes away.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The program `name` as the shell would find it on PATH (an executable file), or nothing.
std::optional<std::filesystem::path> FindOnPath(const std::string& name);

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);
std::string ReadFileText(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace testing_support
