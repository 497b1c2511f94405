/*
 * Makes a junction in two steps: an empty directory is created, then reparse data that names the
 * target is set on it through a handle. The target is made absolute and its data built and checked
 * before anything is created, so a refusal there leaves the disk as it was. When the second step
 * fails, the new directory is removed again.
 */
#include <windows.h>

#include "os/directory_link.h"
// windows.h first
#include <winioctl.h>

#include <cstring>
#include <string>
#include <vector>

namespace host {
namespace {

// A handle closed at the end of its scope.
class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
  ~OwnedHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  // A copy would close the same handle twice.
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  [[nodiscard]] HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// To be called right after the call that failed, since a later system call can replace the
// thread's last error.
std::error_code LastError() {
  return {static_cast<int>(GetLastError()), std::system_category()};
}

std::wstring FullPath(const std::filesystem::path& path) {
  const std::wstring wide = path.wstring();
  // Without a buffer the call returns the size needed, the ending nul included; the second call
  // returns the length without the nul, so a length of `size` or more means the path did not fit.
  // On failure the path is used as it was given.
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return wide;
  full.resize(length);
  return full;
}

// The reparse data of a junction (a mount point): the tag, the length of what follows, then the
// offsets and lengths in bytes of the target's NT name ("\??\C:\...") and its name as shown,
// both stored with a nul after them.
std::vector<std::uint8_t> MountPointData(const std::wstring& target) {
  std::wstring full = target;
  if (full.starts_with(L"\\\\?\\")) full.erase(0, 4);
  while (full.size() > 3 && full.back() == L'\\') full.pop_back();  // C:\ keeps its backslash
  const std::wstring substitute = L"\\??\\" + full;
  const auto bytes = [](const std::wstring& text) {
    return static_cast<WORD>(text.size() * sizeof(wchar_t));
  };
  constexpr std::size_t kHeaderBytes = 8;      // tag, data length, reserved
  constexpr std::size_t kNameFieldsBytes = 8;  // four offsets and lengths
  // For C:\G the names take 16 + 2 + 8 + 2 = 28 bytes, so the data is 44 bytes long, its length
  // field says 36, and the shown name starts at offset 18 among the names.
  const std::size_t names_bytes =
      bytes(substitute) + sizeof(wchar_t) + bytes(full) + sizeof(wchar_t);
  std::vector<std::uint8_t> data(kHeaderBytes + kNameFieldsBytes + names_bytes, 0);
  const auto put_word = [&data](std::size_t at, WORD value) { std::memcpy(&data[at], &value, 2); };
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  std::memcpy(data.data(), &tag, sizeof tag);
  put_word(4, static_cast<WORD>(data.size() - kHeaderBytes));
  put_word(8, 0);
  put_word(10, bytes(substitute));
  put_word(12, static_cast<WORD>(bytes(substitute) + sizeof(wchar_t)));
  put_word(14, bytes(full));
  std::uint8_t* names = data.data() + kHeaderBytes + kNameFieldsBytes;
  // The nuls after both names are already there, as the vector was filled with zeros.
  std::memcpy(names, substitute.data(), bytes(substitute));
  std::memcpy(names + bytes(substitute) + sizeof(wchar_t), full.data(), bytes(full));
  return data;
}

}  // namespace

std::error_code MakeDirectoryLink(const std::filesystem::path& target,
                                  const std::filesystem::path& link) {
  const std::wstring full_target = FullPath(target);
  if (full_target.starts_with(L"\\\\") && !full_target.starts_with(L"\\\\?\\")) {
    return std::make_error_code(std::errc::not_supported);  // a network share
  }
  const std::vector<std::uint8_t> data = MountPointData(full_target);
  if (data.size() > MAXIMUM_REPARSE_DATA_BUFFER_SIZE) {
    return std::make_error_code(std::errc::filename_too_long);
  }
  // This fails when something named `link` exists already, so the removal below only meets a
  // directory made here.
  if (CreateDirectoryW(link.c_str(), nullptr) == 0) return LastError();
  std::error_code error;
  {
    // Backup semantics are needed to open a directory at all.
    const OwnedHandle folder(CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                         nullptr));
    DWORD returned = 0;
    if (folder.get() == INVALID_HANDLE_VALUE) {
      error = LastError();
    } else if (DeviceIoControl(
                   folder.get(), FSCTL_SET_REPARSE_POINT, const_cast<std::uint8_t*>(data.data()),
                   static_cast<DWORD>(data.size()), nullptr, 0, &returned, nullptr) == 0) {
      error = LastError();
    }
  }
  // The block above has closed the handle, which was opened without sharing and would keep the
  // directory from being removed.
  if (error) RemoveDirectoryW(link.c_str());
  return error;
}

}  // namespace host
