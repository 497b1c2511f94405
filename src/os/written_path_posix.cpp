#include "os/written_path_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <string>
#include <system_error>

namespace host::posix {
namespace {

// The kernel follows no more links than this in one name.
constexpr int kMostLinks = 40;

// The number that `text` is written as, digits only; -1 for anything else.
long Number(const std::string& text) {
  long value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return std::isdigit(c) != 0;
  });
  return digits && error == std::errc() && end == text.data() + text.size() ? value : -1;
}

// Whether `directory` (its links followed) is a process's folder of descriptors,
// /proc/PID/fd or /proc/PID/task/TID/fd; `own` tells whether it is this process's.
bool IsDescriptorFolder(const std::filesystem::path& directory, bool& own) {
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(directory, error);
  if (error) return false;
  auto part = real.begin();
  const auto next = [&]() -> std::string { return part == real.end() ? "" : (part++)->string(); };
  if (next() != "/" || next() != "proc") return false;
  const long pid = Number(next());
  if (pid < 0) return false;
  std::string folder = next();
  if (folder == "task") {
    if (Number(next()) < 0) return false;
    folder = next();
  }
  if (folder != "fd" || part != real.end()) return false;
  own = pid == static_cast<long>(getpid());
  return true;
}

}  // namespace

WrittenPath ResolveWrittenPath(const std::filesystem::path& path) {
  std::filesystem::path name = path;
  for (int links = 0; links <= kMostLinks; ++links) {
    bool own = false;
    const long descriptor = Number(name.filename().string());
    if (descriptor >= 0 &&
        IsDescriptorFolder(name.parent_path().empty() ? "." : name.parent_path(), own)) {
      // A process's descriptor: the kernel's link, not a name to follow by its text. One this
      // process does not hold is for the write to tell.
      if (own && descriptor <= INT_MAX) {
        return {WrittenPath::Kind::Descriptor, static_cast<int>(descriptor), {}};
      }
      return {WrittenPath::Kind::InPlace, -1, name};
    }
    struct stat status {};
    if (lstat(name.c_str(), &status) != 0) {
      // Not there yet (or for the open to tell why not): a new regular file.
      return {WrittenPath::Kind::Regular, -1, name};
    }
    if (S_ISLNK(status.st_mode)) {
      std::error_code error;
      const std::filesystem::path target = std::filesystem::read_symlink(name, error);
      if (error) break;
      name = target.is_absolute() ? target : name.parent_path() / target;
      continue;
    }
    if (!S_ISREG(status.st_mode)) return {WrittenPath::Kind::InPlace, -1, name};
    return {WrittenPath::Kind::Regular, -1, name};
  }
  if (std::error_code error; std::filesystem::is_symlink(name, error)) {
    // More links than the kernel follows: opening it tells so.
    return {WrittenPath::Kind::InPlace, -1, name};
  }
  return {WrittenPath::Kind::Regular, -1, name};
}

int DuplicateDescriptor(int fd) {
  return fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

}  // namespace host::posix
