// Where the bytes written to a file named by the user go: the name may be one of the process's
// own descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N, or a link to one), which is written
// through as the shell opened it (appending, say); a file that is no regular file (a terminal, a
// FIFO, a device), written in place; or a regular file at the end of the name's links, which need
// not exist yet: the links stay links.
#pragma once

#include <filesystem>

namespace host::posix {

struct WrittenPath {
  enum class Kind { Descriptor, InPlace, Regular };
  Kind kind = Kind::Regular;
  int descriptor = -1;         // Descriptor: the process's own, left open
  std::filesystem::path file;  // InPlace and Regular: the name with its links followed
};

WrittenPath ResolveWrittenPath(const std::filesystem::path& path);

// A duplicate of the process's descriptor `fd`, close-on-exec, or -1 with errno set.
int DuplicateDescriptor(int fd);

}  // namespace host::posix
