#include <fcntl.h>
#include <unistd.h>

#include "os/output_descriptor.h"

namespace host {

int OpenOutput(const std::filesystem::path& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

long long WriteSome(int fd, const char* bytes, std::size_t count) {
  return write(fd, bytes, count);
}

int CloseOutput(int fd) {
  return close(fd);
}

}  // namespace host
