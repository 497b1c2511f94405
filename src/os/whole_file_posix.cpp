#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "os/whole_file.h"
#include "os/written_path_posix.h"

namespace host {
namespace {

std::runtime_error Failure(const std::filesystem::path& path, int error) {
  return std::runtime_error(path.string() + ": " + std::strerror(error != 0 ? error : EIO));
}

std::filesystem::path TemporaryName(const std::filesystem::path& destination) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path name = destination;
  name.replace_filename("." + destination.filename().string() + ".part-" +
                        std::to_string(getpid()) + "-" + std::to_string(counter++));
  return name;
}

// Writes through `write` into `fd`, then closes it; returns the error number of the first
// failure, or 0.
int WriteAndClose(int fd, const std::function<void(std::FILE*)>& write) {
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    close(fd);
    return error;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> owned(file, std::fclose);
  errno = 0;
  write(file);
  if (std::ferror(file) != 0) return errno != 0 ? errno : EIO;
  if (std::fflush(file) != 0) return errno;
  std::FILE* closing = owned.release();
  if (std::fclose(closing) != 0) return errno;
  return 0;
}

// A new file of a name of its own beside `destination`, written whole and closed: its path.
// Nothing of it is left when it cannot be; a failure names `named`.
std::filesystem::path WrittenBeside(const std::filesystem::path& destination,
                                    const std::filesystem::path& named,
                                    const std::function<void(std::FILE*)>& write) {
  std::filesystem::path temporary = TemporaryName(destination);
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) throw Failure(named, errno);
  int failed = 0;
  try {
    failed = WriteAndClose(fd, write);
  } catch (...) {
    unlink(temporary.c_str());
    throw;
  }
  if (failed != 0) {
    unlink(temporary.c_str());
    throw Failure(named, failed);
  }
  return temporary;
}

}  // namespace

void WriteWholeFile(const std::filesystem::path& path,
                    const std::function<void(std::FILE*)>& write) {
  const posix::WrittenPath destination = posix::ResolveWrittenPath(path);
  if (destination.kind != posix::WrittenPath::Kind::Regular) {
    // One of the process's descriptors, a device or a FIFO: there is no whole file to keep, only
    // the bytes to hand over, as the shell opened the descriptor (appending, say).
    const int fd = destination.kind == posix::WrittenPath::Kind::Descriptor
                       ? posix::DuplicateDescriptor(destination.descriptor)
                       : open(destination.file.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw Failure(path, errno);
    if (const int failed = WriteAndClose(fd, write); failed != 0) throw Failure(path, failed);
    return;
  }

  const std::filesystem::path temporary = WrittenBeside(destination.file, path, write);
  if (std::rename(temporary.c_str(), destination.file.c_str()) != 0) {
    const int failed = errno;
    unlink(temporary.c_str());
    throw Failure(path, failed);
  }
}

std::filesystem::path WriteNewFile(const std::function<std::filesystem::path(int attempt)>& name,
                                   const std::function<void(std::FILE*)>& write) {
  constexpr int kAttempts = 10000;
  const std::filesystem::path first = name(1);
  const std::filesystem::path temporary = WrittenBeside(first, first, write);
  // The name is made, empty, by this call alone (O_EXCL), and at once replaced by the whole file:
  // a name that another program made first is passed over.
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    std::filesystem::path target = attempt == 1 ? first : name(attempt);
    const int taken = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (taken < 0 && errno == EEXIST) continue;
    if (taken < 0) {
      const int failed = errno;
      unlink(temporary.c_str());
      throw Failure(target, failed);
    }
    close(taken);
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
      const int failed = errno;
      unlink(target.c_str());
      unlink(temporary.c_str());
      throw Failure(target, failed);
    }
    return target;
  }
  unlink(temporary.c_str());
  throw Failure(first, EEXIST);
}

void WriteWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  WriteWholeFile(path, [bytes](std::FILE* file) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  });
}

}  // namespace host
