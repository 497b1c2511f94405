/*
 * Checks, makes, locks and removes files and directories through system calls that act on a link
 * itself, not on its target. Making something throws through Refused, with the path and the
 * reason, when it fails; locking and removing report failure by an empty optional or false. A lock
 * is a flock on an open descriptor, which FileLock keeps in handle_ until Release closes it.
 * RemoveEntry asks StatusOf first, so that only an entry of the expected kind goes.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "os/owned_files.h"

namespace host {
namespace {

constexpr std::string_view kUniqueLetters = "XXXXXX";

std::runtime_error Refused(const std::filesystem::path& path, const std::string& why) {
  return std::runtime_error(path.string() + ": " + why);
}

}  // namespace

EntryStatus StatusOf(const std::filesystem::path& path) {
  struct stat status {};
  EntryStatus result;
  // An entry that cannot be read, a missing one included, comes back as a default EntryStatus.
  if (lstat(path.c_str(), &status) != 0) return result;
  if (S_ISREG(status.st_mode)) {
    result.kind = EntryKind::File;
  } else if (S_ISDIR(status.st_mode)) {
    result.kind = EntryKind::Directory;
  } else if (S_ISLNK(status.st_mode)) {
    result.kind = EntryKind::Link;
  } else {
    result.kind = EntryKind::Other;
  }
  result.owned_by_user = status.st_uid == geteuid();
  std::error_code error;
  // last_write_time follows links, so a link gets the clock's epoch instead of its target's time.
  // With the error overload a failure gives file_time_type::min() and does not throw.
  result.last_write =
      std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::symlink
          ? std::filesystem::file_time_type{}
          : std::filesystem::last_write_time(path, error);
  return result;
}

std::filesystem::path TemporaryBase() {
  // Only an absolute TMPDIR counts: a relative one would change its meaning with the working
  // directory.
  if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir != nullptr && tmpdir[0] == '/') {
    return tmpdir;
  }
  return "/tmp";
}

std::filesystem::path SystemTemporaryBase() {
  return "/tmp";
}

std::filesystem::path UserDirectory(const std::filesystem::path& base, std::string_view name) {
  // The user id keeps users apart in a shared base: the name app for user 1000 gives app-1000.
  std::filesystem::path path = base / (std::string(name) + "-" + std::to_string(geteuid()));
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    throw Refused(path, std::string("cannot make it: ") + std::strerror(errno));
  }
  // Whatever was there already must be this user's own directory, closed to everyone else: in
  // a shared /tmp another user could have made it first.
  struct stat status {};
  // lstat and not stat, so that a link to a directory fails the next test.
  if (lstat(path.c_str(), &status) != 0) {
    throw Refused(path, std::string("cannot read it: ") + std::strerror(errno));
  }
  if (!S_ISDIR(status.st_mode)) throw Refused(path, "it is not a directory");
  if (status.st_uid != geteuid()) throw Refused(path, "it belongs to another user");
  // One group or other bit is enough to refuse: 0750 & 077 leaves 050, while 0700 leaves 0.
  if ((status.st_mode & 077) != 0) throw Refused(path, "other users may open it");
  return path;
}

std::filesystem::path MakeUniqueDirectory(const std::filesystem::path& parent,
                                          std::string_view prefix) {
  std::string pattern = (parent / std::string(prefix)).string() + std::string(kUniqueLetters);
  // mkdtemp writes its letters over the six X's in place, so afterwards pattern is the name of the
  // new directory.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw Refused(parent, std::string("cannot make a directory in it: ") + std::strerror(errno));
  }
  return pattern;
}

std::filesystem::path MakeUniqueFile(const std::filesystem::path& parent, std::string_view prefix,
                                     std::string_view suffix) {
  std::string pattern =
      (parent / std::string(prefix)).string() + std::string(kUniqueLetters) + std::string(suffix);
  // The suffix length tells mkostemps where the X's end: for .txt it skips 4 characters. The empty
  // file stays behind and keeps the name taken.
  const int fd = mkostemps(pattern.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
  if (fd < 0) {
    throw Refused(parent, std::string("cannot make a file in it: ") + std::strerror(errno));
  }
  close(fd);
  return pattern;
}

std::optional<FileLock> FileLock::Create(const std::filesystem::path& path) {
  // O_EXCL makes an existing file a failure. A flock lasts while a copy of its descriptor is open,
  // so without O_CLOEXEC a started program could keep the lock.
  const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return std::nullopt;
  // Another process may lock the new file before this call does; the file is then removed and no
  // lock returned.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    unlink(path.c_str());
    close(fd);
    return std::nullopt;
  }
  return FileLock(path, fd);
}

std::optional<FileLock> FileLock::TryExisting(const std::filesystem::path& path) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the type is tested afterwards,
  // on the descriptor itself.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return std::nullopt;  // EMFILE too: it may well be held
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return std::nullopt;
  }
  return FileLock(path, fd);
}

void FileLock::Release() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
  // With -1 a second Release does nothing, and cannot close a descriptor that has since been given
  // to another file.
  handle_ = -1;
}

// Unlinked while still held, so that no other launcher can take the lock of a directory that is
// going.
void FileLock::RemoveAndRelease() {
  if (handle_ >= 0) unlink(path_.c_str());
  Release();
}

bool RemoveEntry(const std::filesystem::path& path, EntryKind kind) {
  if (StatusOf(path).kind != kind) return false;
  switch (kind) {
    case EntryKind::File:
    case EntryKind::Link:
      return unlink(path.c_str()) == 0;  // a link itself, never what it leads to
    case EntryKind::Directory:
      return rmdir(path.c_str()) == 0;  // only when empty
    default:
      return false;
  }
}

}  // namespace host
