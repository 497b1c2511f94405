// WriteWholeFile on Windows: the bytes go to a temporary name beside the file, which replaces the
// file (MoveFileExW) once every byte has been written and the file closed.
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "os/whole_file.h"
#include "os/wide_text_windows.h"

namespace host {
namespace {

std::runtime_error Failure(const std::filesystem::path& path, const std::string& why) {
  return std::runtime_error(path.string() + ": " + why);
}

// Writes through `write` into `file`, then closes it; returns the error number of the first
// failure, or 0.
int WriteAndClose(std::FILE* file, const std::function<void(std::FILE*)>& write) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> owned(file, std::fclose);
  errno = 0;
  write(file);
  if (std::ferror(file) != 0) return errno != 0 ? errno : EIO;
  if (std::fflush(file) != 0) return errno;
  if (std::fclose(owned.release()) != 0) return errno;
  return 0;
}

// A new file of a name of its own beside `path`, written whole and closed: its path. Nothing of
// it is left when it cannot be.
std::filesystem::path WrittenBeside(const std::filesystem::path& path,
                                    const std::function<void(std::FILE*)>& write) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path temporary = path;
  temporary.replace_filename(path.filename().wstring() + L".part-" +
                             std::to_wstring(GetCurrentProcessId()) + L"-" +
                             std::to_wstring(counter++));
  std::FILE* file = _wfopen(temporary.c_str(), L"wbx");
  if (file == nullptr) throw Failure(path, std::strerror(errno));
  int failed = 0;
  try {
    failed = WriteAndClose(file, write);
  } catch (...) {
    DeleteFileW(temporary.c_str());
    throw;
  }
  if (failed != 0) {
    DeleteFileW(temporary.c_str());
    throw Failure(path, std::strerror(failed));
  }
  return temporary;
}

}  // namespace

void WriteWholeFile(const std::filesystem::path& path,
                    const std::function<void(std::FILE*)>& write) {
  const std::filesystem::path temporary = WrittenBeside(path, write);
  if (MoveFileExW(temporary.c_str(), path.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    const DWORD error = GetLastError();
    DeleteFileW(temporary.c_str());
    throw Failure(path, windows::SystemMessage(error));
  }
}

std::filesystem::path WriteNewFile(const std::function<std::filesystem::path(int attempt)>& name,
                                   const std::function<void(std::FILE*)>& write) {
  constexpr int kAttempts = 10000;
  const std::filesystem::path first = name(1);
  const std::filesystem::path temporary = WrittenBeside(first, write);
  // Without MOVEFILE_REPLACE_EXISTING the move takes the name only where nothing has it.
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    std::filesystem::path target = attempt == 1 ? first : name(attempt);
    if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0) return target;
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) continue;
    DeleteFileW(temporary.c_str());
    throw Failure(target, windows::SystemMessage(error));
  }
  DeleteFileW(temporary.c_str());
  throw Failure(first, "every name is taken");
}

void WriteWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  WriteWholeFile(path, [bytes](std::FILE* file) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  });
}

}  // namespace host
