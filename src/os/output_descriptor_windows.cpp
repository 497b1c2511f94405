/*
 * Opens, writes and closes a descriptor of the C runtime, by its wide file name.
 */
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "os/output_descriptor.h"

namespace host {

int OpenOutput(const std::filesystem::path& path) {
  // _O_BINARY keeps each line feed from being written as a carriage return and line feed.
  return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                _S_IREAD | _S_IWRITE);
}

long long WriteSome(int fd, const char* bytes, std::size_t count) {
  return _write(fd, bytes, static_cast<unsigned>(count));
}

int CloseOutput(int fd) {
  return _close(fd);
}

}  // namespace host
