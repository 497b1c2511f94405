/*
 * Carries the trace from an ostream through a fixed buffer to a file descriptor. The stream's
 * writes fill the buffer, which is drained when full or flushed; a failure there throws
 * pc::HostStop, while Finish returns it as words.
 */
#include "frame/trace_file.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "frame/message_text.h"
#include "frame/translation.h"
#include "os/output_descriptor.h"
#include "pc/front_end.h"

namespace host {
namespace {

std::string Words(const std::filesystem::path& path, int error) {
  return MessageText(_("--trace: cannot write \"%s\": %s"), path.string().c_str(),
                     std::strerror(error));
}

}  // namespace

TraceFile::TraceFile(std::filesystem::path path) : path_(std::move(path)), stream_(this) {
  fd_ = OpenOutput(path_);
  if (fd_ < 0) throw std::runtime_error(Words(path_, errno));
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  // A failure thrown by the buffer reaches the writer of the line, not only the stream's state.
  stream_.exceptions(std::ios::badbit);
}

// Closes without draining, so Finish must come first if the buffered lines are to be kept.
TraceFile::~TraceFile() {
  if (fd_ >= 0) CloseOutput(fd_);
}

bool TraceFile::Drain() {
  // The first error sticks: no later write is tried, and its cause is not overwritten.
  if (error_ != 0) return false;
  const char* at = pbase();
  while (at < pptr()) {
    const auto written = WriteSome(fd_, at, static_cast<std::size_t>(pptr() - at));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write of nothing counts as an I/O error; retrying it could loop for ever.
      error_ = written < 0 ? errno : EIO;
      return false;
    }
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
  // Draining has made room, so the character that did not fit goes in first.
  if (c != traits_type::eof()) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

std::streamsize TraceFile::xsputn(const char* bytes, std::streamsize count) {
  std::streamsize done = 0;
  while (done < count) {
    // Text longer than the buffer goes through in several fillings.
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
  // A failed close counts only after a good drain, so that it cannot hide the earlier cause.
  if (CloseOutput(fd_) != 0 && drained) error_ = errno;
  fd_ = -1;
  if (error_ == 0 || thrown_) return "";
  return Words(path_, error_);
}

}  // namespace host
