/*
 * Manages the temporary directories and kept logs of DOSBox sessions. A session makes a directory
 * and then holds a lock file in it open with sharing denied, so the open descriptor itself is the
 * sign of life. The check for abandoned directories tries to open that same file: success means
 * nobody holds it. Directories and logs draw random names under one base and try again when a name
 * is taken.
 */
#include "host/windows/dosbox_directory_windows.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <chrono>
#include <random>
#include <stdexcept>
#include <string>

#include "host/windows/short_path.h"

namespace host::windows {
namespace {

// As the session names them.
constexpr const wchar_t* kDirectoryPrefix = L"launcher-dosbox-";
constexpr const wchar_t* kLockFile = L"lock";
// Covers the gap between making a directory and creating its lock file, so a session just starting
// is not taken for an abandoned one.
constexpr auto kUnlockedDirectoryAge = std::chrono::minutes(1);

// Only proposes a name, with a number from 0 to 999999; callers must handle one that already
// exists.
std::filesystem::path UniqueName(const std::filesystem::path& base, const wchar_t* suffix) {
  static std::random_device random;
  return base / (std::wstring(kDirectoryPrefix) + std::to_wstring(random() % 1000000) + suffix);
}

}  // namespace

std::filesystem::path TemporaryBase() {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  return error ? std::filesystem::path(L"C:\\Windows\\Temp") : ShortPath(base);
}

std::filesystem::path MakePrivateDirectory() {
  const std::filesystem::path base = TemporaryBase();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate = UniqueName(base, L"");
    // Creation fails on an existing name, so success proves the directory is new. Any other error
    // would recur with another name, and ends the loop.
    if (CreateDirectoryW(candidate.c_str(), nullptr) != 0) return ShortPath(candidate);
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot make a directory for DOSBox in " + base.string());
}

std::optional<std::filesystem::path> KeepLog(const std::filesystem::path& log) {
  std::error_code error;
  // A DOSBox that said nothing leaves no empty log behind.
  if (std::filesystem::file_size(log, error) == 0 || error) return std::nullopt;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path kept = UniqueName(TemporaryBase(), L".log");
    if (std::filesystem::exists(kept, error)) continue;
    if (std::filesystem::copy_file(log, kept, error)) return kept;
    return std::nullopt;
  }
  return std::nullopt;
}

bool LeftBehind(const std::filesystem::directory_entry& entry) {
  std::error_code error;
  if (!entry.is_directory(error) || entry.is_symlink(error)) return false;
  const std::filesystem::path lock = entry.path() / kLockFile;
  if (!std::filesystem::exists(lock, error)) {
    // With no lock file, age alone decides; an unreadable time counts as still in use.
    const auto age = std::filesystem::file_time_type::clock::now() - entry.last_write_time(error);
    return !error && age > kUnlockedDirectoryAge;
  }
  // A running launcher holds its lock file open with no sharing at all.
  int fd = -1;
  // The open fails while another process holds the file, and any other failure also counts as in
  // use, so doubt keeps the directory.
  if (_wsopen_s(&fd, lock.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYRW, _S_IREAD) != 0) {
    return false;
  }
  _close(fd);
  return true;
}

int LockDirectory(const std::filesystem::path& path) {
  int fd = -1;
  // Not inheritable, so a child process cannot keep the lock held after the launcher has gone. The
  // descriptor must stay open for the whole session.
  if (_wsopen_s(&fd, (path / kLockFile).c_str(), _O_CREAT | _O_RDWR | _O_BINARY | _O_NOINHERIT,
                _SH_DENYRW, _S_IREAD | _S_IWRITE) != 0) {
    return -1;
  }
  return fd;
}

void UnlockDirectory(int fd) {
  if (fd >= 0) _close(fd);
}

}  // namespace host::windows
