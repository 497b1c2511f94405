// Files and directories that the launcher makes for itself and may later remove: a directory of
// its own for this user, unique names inside it, locks that tell a running launcher's files from
// those a killed one left, and removal that never goes through a link. One file for each
// operating system implements it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace host {

// What a directory entry is, seen without following it: a symbolic link or a junction is a Link,
// whatever it leads to.
enum class EntryKind { Missing, File, Directory, Link, Other };

struct EntryStatus {
  EntryKind kind = EntryKind::Missing;
  bool owned_by_user = false;  // the running user's (always so on Windows)
  std::filesystem::file_time_type last_write{};
};

EntryStatus StatusOf(const std::filesystem::path& path);

// The folder for temporary files: $TMPDIR when it is an absolute path, else /tmp; on Windows
// the user's temporary folder, by its short path.
std::filesystem::path TemporaryBase();
// The system's own temporary folder, whatever the environment says: /tmp, or Windows' own.
std::filesystem::path SystemTemporaryBase();

// The launcher's own directory inside `base`, made when absent: named `name`, followed by "-"
// and the user's number where users share the temporary folder; the user's, a real directory
// (not a link), that no other user may enter. Throws std::runtime_error with words
// for the user when what is there is anything else.
std::filesystem::path UserDirectory(const std::filesystem::path& base, std::string_view name);

// A new directory, or a new empty file, in `parent` named `prefix`, six characters of its own
// and `suffix`; only this call made it. Throws std::runtime_error with words when it cannot.
std::filesystem::path MakeUniqueDirectory(const std::filesystem::path& parent,
                                          std::string_view prefix);
std::filesystem::path MakeUniqueFile(const std::filesystem::path& parent, std::string_view prefix,
                                     std::string_view suffix);

// An exclusive lock on a file, held as long as the object lives (and by no child process).
class FileLock {
 public:
  // A new file `path`, made and locked at once.
  static std::optional<FileLock> Create(const std::filesystem::path& path);
  // The existing file `path` (not followed when it is a link), when nobody holds it; nothing
  // when it is held, or cannot be opened or locked at all (then it may be held).
  static std::optional<FileLock> TryExisting(const std::filesystem::path& path);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  // Removes the locked file and lets the lock go, in the order the system needs (Windows removes
  // no file that is open).
  void RemoveAndRelease();

 private:
  FileLock(std::filesystem::path path, std::intptr_t handle)
      : path_(std::move(path)), handle_(handle) {}
  void Release();
  std::filesystem::path path_;
  std::intptr_t handle_ = -1;
};

// Removes one entry of the kind `kind`: a file, a link (never what it leads to), or an empty
// directory. False when it is not there as that kind, or cannot be removed.
bool RemoveEntry(const std::filesystem::path& path, EntryKind kind);

}  // namespace host
