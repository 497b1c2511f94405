// Files written whole or not at all. The bytes go to a temporary name beside the file, which takes
// the file's name only once every byte has been written and the file closed: a full disk, a
// quota or a stop leaves the file as it was, or absent, never a part of it. A destination that is
// not a regular file (a FIFO, a terminal, /dev/null) is written directly, one of the process's
// own descriptors (/dev/stdout, /dev/fd/N) through that descriptor, as the shell opened it (a
// file it appends to stays whole), and a link keeps being a link: the file it leads to is
// replaced, or made when it is not there yet.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <span>

namespace host {

// `write` puts the bytes into the open file; it may throw std::runtime_error for a failure of
// its own. Throws std::runtime_error "PATH: cause" when the file cannot be written.
void WriteWholeFile(const std::filesystem::path& path,
                    const std::function<void(std::FILE*)>& write);
void WriteWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Writes a new file through `write`, whole or not at all, under the first of `name(1)`,
// `name(2)`, ... that nothing has yet (names in one directory): the name is taken exclusively
// once every byte has been written, so that two programs saving at once never replace each
// other's file. Returns the name taken. Throws std::runtime_error "PATH: cause".
std::filesystem::path WriteNewFile(const std::function<std::filesystem::path(int attempt)>& name,
                                   const std::function<void(std::FILE*)>& write);

}  // namespace host
