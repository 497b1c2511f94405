// The private directory of one DOSBox session, inside the launcher's own directory for this user:
// what the session puts in it, the marker that says the launcher made it, and the removal of
// those that killed runs left behind. The launcher removes only what it can tell it made: a
// directory of its own name holding its marker, whose lock nobody holds, and in which every
// entry is one the session writes; anything else found in one keeps it whole.
#pragma once

#include <filesystem>
#include <optional>

#include "os/owned_files.h"

namespace host {

// The launcher's directory for this user's DOSBox sessions and kept DOSBox logs, made in `base`
// (a temporary folder) when absent. Throws std::runtime_error with words for the user.
std::filesystem::path DosBoxUserDirectory(const std::filesystem::path& base);

class SessionDirectory {
 public:
  // Removes what killed runs left in `user_directory`, then makes, locks and marks a new
  // directory there. Throws std::runtime_error with words for the user.
  explicit SessionDirectory(const std::filesystem::path& user_directory);
  // Removes the session's own files and the directory; the directory stays when anything else
  // came into it (DOSBox's captures, say), and so does all in it.
  ~SessionDirectory();
  SessionDirectory(const SessionDirectory&) = delete;
  SessionDirectory& operator=(const SessionDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::optional<FileLock> lock_;
};

// Removes the session directories in `user_directory` that no running launcher holds, and the
// kept DOSBox logs there that are older than a week.
void RemoveLeftSessions(const std::filesystem::path& user_directory);

// DOSBox's output `log`, copied into `user_directory` where it outlives the session: its
// beginning and its end (32 KiB of each at most), without the lines that the sound libraries
// print. Its path, or nothing when nothing is left to keep or it could not be kept.
std::optional<std::filesystem::path> KeepDosBoxLog(const std::filesystem::path& user_directory,
                                                   const std::filesystem::path& log);

}  // namespace host
