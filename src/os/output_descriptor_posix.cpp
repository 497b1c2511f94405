/*
 * Opens, writes and closes a bare descriptor. Opening first resolves what the name stands for,
 * since only a regular file may be created or emptied.
 */
#include <fcntl.h>
#include <unistd.h>

#include "os/output_descriptor.h"
#include "os/written_path_posix.h"

namespace host {

int OpenOutput(const std::filesystem::path& path) {
  const posix::WrittenPath destination = posix::ResolveWrittenPath(path);
  switch (destination.kind) {
    case posix::WrittenPath::Kind::Descriptor:
      return posix::DuplicateDescriptor(destination.descriptor);
    case posix::WrittenPath::Kind::InPlace:
      // O_NOCTTY keeps a terminal opened here from becoming the process's controlling one.
      return open(destination.file.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    case posix::WrittenPath::Kind::Regular:
      break;
  }
  return open(destination.file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

long long WriteSome(int fd, const char* bytes, std::size_t count) {
  return write(fd, bytes, count);
}

int CloseOutput(int fd) {
  return close(fd);
}

}  // namespace host
