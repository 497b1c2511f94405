// The DOS file services of the model PC over the files of the game directory: read-only open,
// read and close, with DOS's handles and error codes. Names are looked up as DOS looks them up
// on a disk of its own: without regard to case, so a directory copied from a DOS disk (DM96.V)
// answers an open of dm96.v.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>

#include "pc/dos_result.h"

namespace pc {

// Handles 0 to 4 belong to the standard devices, which this model does not have; the files that
// a program opens get handles from 5 upward, as under DOS with its default of 20 handles.
inline constexpr std::uint16_t kFirstFileHandle = 5;
inline constexpr std::uint16_t kHandleCount = 20;

class DosFiles {
 public:
  explicit DosFiles(std::filesystem::path directory) : directory_(std::move(directory)) {}

  // AH=3Dh. Only access code 0 (read only) opens; a name with a drive, a directory or ".." is
  // not looked for, and gives "file not found" as a name that is not there does.
  DosResult Open(std::string_view name, std::uint8_t access_code);
  // AH=3Fh: up to `count` bytes from the file's position into `destination` (never more than
  // it holds); AX is the number of bytes read, 0 at the end of the file.
  DosResult Read(std::uint16_t handle, std::uint16_t count, std::span<std::uint8_t> destination);
  // AH=3Eh.
  DosResult Close(std::uint16_t handle);

  const std::filesystem::path& directory() const { return directory_; }
  int open_count() const;

 private:
  struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  using OpenFile = std::unique_ptr<std::FILE, CloseFile>;

  std::FILE* File(std::uint16_t handle) const;

  std::filesystem::path directory_;
  std::array<OpenFile, kHandleCount> files_{};
};

// A name looked up in a directory as DOS looks it up on a disk of its own: the entry spelt so, or
// else the one that differs only in case (the first in name order, should the host directory hold
// several). The exact spelling is tried first and needs only search permission on the directory;
// the others need read permission too. Both the file services and the start of a program find
// their files through it.
struct DosEntry {
  std::filesystem::path path;
  std::filesystem::file_type type = std::filesystem::file_type::none;
  // Why the entry's type could not be taken (a loop of links, no search permission); `type` is
  // then none.
  std::error_code error;
  bool regular_file() const { return type == std::filesystem::file_type::regular; }
};
std::optional<DosEntry> FindDosEntry(const std::filesystem::path& directory, std::string_view name);

// The game directory as messages name it: whole (from the root), without "." or ".." parts or a
// separator at its end, so that the user can find it whatever the launcher was started in.
std::filesystem::path DirectoryForMessages(const std::filesystem::path& directory);

// The text of a DOS error code (as AX holds it), for messages: "file not found", "access denied".
std::string_view DosErrorText(std::uint16_t code);

}  // namespace pc
