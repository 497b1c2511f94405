/*
 * Collects the trace in a fixed buffer and writes it to a file descriptor, with Drain as the one
 * place that writes. The stream reaches it through overflow, xsputn and sync, which turn its
 * failure into a throw, while Finish hands the failure back as text. The first error stays in
 * error_, and from then on Drain refuses to write.
 */
#include "host/trace_file.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/front_end.h"

namespace host {
namespace {

std::string Words(const std::filesystem::path& path, int error) {
  return "--trace: cannot write \"" + path.string() + "\": " + std::strerror(error);
}

#ifdef _WIN32
int OpenTrace(const std::filesystem::path& path) {
  return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                _S_IREAD | _S_IWRITE);
}
long long WriteSome(int fd, const char* bytes, std::size_t count) {
  return _write(fd, bytes, static_cast<unsigned>(count));
}
#else
int OpenTrace(const std::filesystem::path& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}
ssize_t WriteSome(int fd, const char* bytes, std::size_t count) {
  return write(fd, bytes, count);
}
#endif

}  // namespace

TraceFile::TraceFile(std::filesystem::path path) : path_(std::move(path)), stream_(this) {
  fd_ = OpenTrace(path_);
  if (fd_ < 0) throw std::runtime_error(Words(path_, errno));
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  // A failure thrown by the buffer reaches the writer of the line, not only the stream's state.
  stream_.exceptions(std::ios::badbit);
}

// Closes without draining: what is still buffered gets to the file only by an earlier flush or
// Finish.
TraceFile::~TraceFile() {
  if (fd_ >= 0) close(fd_);
}

bool TraceFile::Drain() {
  if (error_ != 0) return false;
  const char* at = pbase();
  while (at < pptr()) {
    const auto written = WriteSome(fd_, at, static_cast<std::size_t>(pptr() - at));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write that takes nothing sets no errno, so EIO stands in for the cause.
      error_ = written < 0 ? errno : EIO;
      return false;
    }
    // A write may take only part: after 5000 of 8192 bytes the next turn offers the remaining
    // 3192.
    at += written;
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return true;
}

void TraceFile::Throw() {
  thrown_ = true;
  throw pc::HostStop(1, Words(path_, error_));
}

int TraceFile::overflow(int c) {
  if (!Drain()) Throw();
  if (c != traits_type::eof()) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  // For eof, which only asks for a drain, this returns some other value, since eof would mean
  // failure.
  return traits_type::not_eof(c);
}

std::streamsize TraceFile::xsputn(const char* bytes, std::streamsize count) {
  std::streamsize done = 0;
  while (done < count) {
    // Drains only when full: 10000 bytes into an empty buffer go as 8192, a drain, then 1808 that
    // stay buffered.
    if (pptr() == epptr() && !Drain()) Throw();
    const std::streamsize room = epptr() - pptr();
    const std::streamsize part = std::min(room, count - done);
    std::memcpy(pptr(), bytes + done, static_cast<std::size_t>(part));
    pbump(static_cast<int>(part));
    done += part;
  }
  return done;
}

int TraceFile::sync() {
  if (!Drain()) Throw();
  return 0;
}

std::string TraceFile::Finish() {
  if (fd_ < 0) return "";
  const bool drained = Drain();
  // An error from close counts only after a good drain, so that it does not replace the earlier
  // cause.
  if (close(fd_) != 0 && drained) error_ = errno;
  fd_ = -1;
  if (error_ == 0 || thrown_) return "";
  return Words(path_, error_);
}

}  // namespace host
