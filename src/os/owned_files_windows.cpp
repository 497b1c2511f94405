/*
 * Examines, makes, locks and removes files and directories through Win32 and the C runtime. The
 * lock is the open file itself: it is opened with reading and writing by others denied, so a
 * second such open fails until Release closes the descriptor in handle_. Unique names are drawn at
 * random and tried until one is free. New directories come back through ShortPath, which needs
 * them to exist already, and RemoveEntry has StatusOf confirm the kind before it deletes.
 */
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <random>
#include <stdexcept>
#include <string>
#include <utility>

#include "os/owned_files.h"
#include "os/short_path.h"

namespace host {
namespace {

// Widens each char by itself without decoding, so it is right for ASCII alone.
std::wstring Wide(std::string_view ascii) {
  return std::wstring(ascii.begin(), ascii.end());
}

// Six letters out of 36 give about 2.2 billion names, so a clash is rare; the callers draw again
// when one happens.
std::wstring UniqueLetters() {
  static std::random_device random;
  constexpr std::wstring_view kLetters = L"abcdefghijklmnopqrstuvwxyz0123456789";
  std::wstring letters;
  for (int i = 0; i < 6; ++i) letters += kLetters[random() % kLetters.size()];
  return letters;
}

}  // namespace

EntryStatus StatusOf(const std::filesystem::path& path) {
  EntryStatus result;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return result;
  result.owned_by_user = true;  // the temporary folder is the user's own
  // Tested before the directory bit, because a junction carries both and would otherwise pass for
  // a real directory. Its last_write stays at the default.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    result.kind = EntryKind::Link;
    return result;
  }
  result.kind =
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryKind::Directory : EntryKind::File;
  std::error_code error;
  result.last_write = std::filesystem::last_write_time(path, error);
  return result;
}

std::filesystem::path TemporaryBase() {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  return error ? SystemTemporaryBase() : ShortPath(base);
}

std::filesystem::path SystemTemporaryBase() {
  return L"C:\\Windows\\Temp";
}

std::filesystem::path UserDirectory(const std::filesystem::path& base, std::string_view name) {
  std::filesystem::path path = base / Wide(name);
  // A plain file of that name gives ERROR_ALREADY_EXISTS too, hence the check of the kind below.
  if (CreateDirectoryW(path.c_str(), nullptr) == 0 && GetLastError() != ERROR_ALREADY_EXISTS) {
    throw std::runtime_error(path.string() + ": cannot make it");
  }
  if (StatusOf(path).kind != EntryKind::Directory) {
    throw std::runtime_error(path.string() + ": it is not a directory");
  }
  return ShortPath(path);
}

std::filesystem::path MakeUniqueDirectory(const std::filesystem::path& parent,
                                          std::string_view prefix) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate = parent / (Wide(prefix) + UniqueLetters());
    if (CreateDirectoryW(candidate.c_str(), nullptr) != 0) return ShortPath(candidate);
    // Only a taken name is worth another try: a missing parent or refused access would fail all
    // 100 times.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error(parent.string() + ": cannot make a directory in it");
}

std::filesystem::path MakeUniqueFile(const std::filesystem::path& parent, std::string_view prefix,
                                     std::string_view suffix) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate =
        parent / (Wide(prefix) + UniqueLetters() + Wide(suffix));
    int fd = -1;
    // _O_EXCL makes the test for a free name and the making of the file one step. The descriptor
    // is closed at once, and the empty file keeps the name.
    if (_wsopen_s(&fd, candidate.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT,
                  _SH_DENYNO, _S_IREAD | _S_IWRITE) == 0) {
      _close(fd);
      return candidate;
    }
    if (errno != EEXIST) break;
  }
  throw std::runtime_error(parent.string() + ": cannot make a file in it");
}

// A running launcher holds its lock file open with no sharing at all: nobody else can open it.
std::optional<FileLock> FileLock::Create(const std::filesystem::path& path) {
  int fd = -1;
  // Making the file and locking it are one call, so nobody can come between them. _O_NOINHERIT
  // keeps a started program from holding the file open, and the lock with it, after Release.
  if (_wsopen_s(&fd, path.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_NOINHERIT,
                _SH_DENYRW, _S_IREAD | _S_IWRITE) != 0) {
    return std::nullopt;
  }
  return FileLock(path, fd);
}

std::optional<FileLock> FileLock::TryExisting(const std::filesystem::path& path) {
  // A missing file, a directory and a link are turned away before the open.
  if (StatusOf(path).kind != EntryKind::File) return std::nullopt;
  int fd = -1;
  // Without _O_CREAT a file that has vanished since the check is not made anew. While another
  // process holds the lock, this open fails with a sharing violation.
  if (_wsopen_s(&fd, path.c_str(), _O_RDWR | _O_BINARY | _O_NOINHERIT, _SH_DENYRW, _S_IREAD) != 0) {
    return std::nullopt;
  }
  return FileLock(path, fd);
}

void FileLock::Release() {
  if (handle_ >= 0) _close(static_cast<int>(handle_));
  handle_ = -1;
}

// Windows removes no file that is open: the lock goes first.
void FileLock::RemoveAndRelease() {
  // Read before Release sets handle_ to -1: an object without the lock must not delete a file that
  // someone else may hold.
  const bool held = handle_ >= 0;
  Release();
  if (held) DeleteFileW(path_.c_str());
}

bool RemoveEntry(const std::filesystem::path& path, EntryKind kind) {
  if (StatusOf(path).kind != kind) return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  switch (kind) {
    case EntryKind::File:
      // DeleteFileW refuses a read-only file, so the attribute is cleared first.
      if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
      }
      return DeleteFileW(path.c_str()) != 0;
    case EntryKind::Link:  // the junction or link alone, never what it leads to
      // A link to a directory is a directory entry itself and needs RemoveDirectoryW; a link to a
      // file needs DeleteFileW.
      return ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? RemoveDirectoryW(path.c_str())
                                                           : DeleteFileW(path.c_str())) != 0;
    case EntryKind::Directory:
      // Fails on a directory that still has entries; nothing is removed recursively.
      return RemoveDirectoryW(path.c_str()) != 0;
    default:
      return false;
  }
}

}  // namespace host
