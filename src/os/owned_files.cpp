/*
 * Moves a lock from one object to another; the handle left behind becomes -1, so two objects never
 * hold the same one.
 */
#include "os/owned_files.h"

#include <utility>

namespace host {

FileLock::FileLock(FileLock&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    path_ = std::move(other.path_);
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

FileLock::~FileLock() {
  Release();
}

}  // namespace host
