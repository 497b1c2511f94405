// A file written through a descriptor of its own, without the C library's buffer: each write
// says at once whether the bytes went, with the system's error number when not.
#pragma once

#include <cstddef>
#include <filesystem>

namespace host {

// Creates or empties `path` for writing, opened close-on-exec; the descriptor, or -1 with errno
// set. A name that is not a regular file is written in place as the whole files are
// (os/whole_file.h): a FIFO or a device as it is, one of the process's own descriptors
// (/dev/stdout) through that descriptor, never emptied.
int OpenOutput(const std::filesystem::path& path);
// Writes up to `count` bytes; how many went, or -1 with errno set.
long long WriteSome(int fd, const char* bytes, std::size_t count);
// Closes it; 0, or -1 with errno set.
int CloseOutput(int fd);

}  // namespace host
