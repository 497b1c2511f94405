// The file of --trace. Its lines go through a buffer of its own straight to the file, so that a
// write that fails (a full disk, /dev/full) ends the run at once with the file's name and the
// cause, instead of losing the rest of the trace in silence.
#pragma once

#include <array>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>

namespace host {

class TraceFile final : private std::streambuf {
 public:
  // Creates or empties the file. Throws std::runtime_error `--trace: cannot write "PATH": cause`.
  explicit TraceFile(std::filesystem::path path);
  ~TraceFile() override;
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  // A write through it that fails throws pc::HostStop with status 1 and the words above.
  std::ostream& stream() { return stream_; }
  // Writes out what is buffered and closes the file; the words of the failure, or "" when all
  // of the trace is in the file. A failure already thrown is not told again.
  std::string Finish();

 private:
  int overflow(int c) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int sync() override;
  // Writes the buffer out; false (and the cause kept) on failure.
  bool Drain();
  [[noreturn]] void Throw();

  std::filesystem::path path_;
  int fd_ = -1;
  int error_ = 0;  // errno of the first failed write
  bool thrown_ = false;
  std::array<char, 8192> buffer_{};
  std::ostream stream_;
};

}  // namespace host
