#include <windows.h>

#include <iostream>
#include <streambuf>
#include <string>

#include "os/console_text.h"
#include "os/wide_text_windows.h"

namespace host {
namespace {

// The length of the front of `text` that ends with a whole UTF-8 character: the bytes of a
// character cut off at the end wait for the rest of it.
std::size_t WholeCharacters(const std::string& text) {
  std::size_t end = text.size();
  std::size_t back = 0;
  while (back < 3 && back < end &&
         (static_cast<unsigned char>(text[end - 1 - back]) & 0xC0) == 0x80) {
    ++back;
  }
  if (back == end) return end;
  const auto lead = static_cast<unsigned char>(text[end - 1 - back]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return length > back + 1 ? end - 1 - back : end;
}

class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(DWORD which) : which_(which) {}
  ConsoleBuffer(const ConsoleBuffer&) = delete;
  ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;
  ~ConsoleBuffer() override { Write(pending_.size()); }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_ += traits_type::to_char_type(c);
    Write(WholeCharacters(pending_));
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    pending_.append(text, static_cast<std::size_t>(count));
    Write(WholeCharacters(pending_));
    return count;
  }
  int sync() override { return 0; }

 private:
  void Write(std::size_t count) {
    if (count == 0) return;
    const std::wstring wide = windows::Widen(std::string_view(pending_).substr(0, count));
    pending_.erase(0, count);
    DWORD written = 0;
    // Asked each time: a launcher that lets its console go has none left to write to.
    WriteConsoleW(GetStdHandle(which_), wide.data(), static_cast<DWORD>(wide.size()), &written,
                  nullptr);
  }

  DWORD which_;
  std::string pending_;
};

// Whether a standard handle leads to a console.
bool IsConsole(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// One stream sent to a console, and given back its own buffer at the end.
class Redirection {
 public:
  Redirection(std::ostream& stream, DWORD which)
      : stream_(stream), buffer_(which), saved_(stream.rdbuf()) {
    stream_.flush();
    stream_.rdbuf(&buffer_);
  }
  ~Redirection() {
    stream_.flush();
    stream_.rdbuf(saved_);
  }
  Redirection(const Redirection&) = delete;
  Redirection& operator=(const Redirection&) = delete;

 private:
  std::ostream& stream_;
  ConsoleBuffer buffer_;
  std::streambuf* saved_;
};

}  // namespace

struct ConsoleText::Consoles {
  std::unique_ptr<Redirection> output, error;
};

ConsoleText::ConsoleText() : consoles_(std::make_unique<Consoles>()) {
  if (IsConsole(STD_OUTPUT_HANDLE)) {
    consoles_->output = std::make_unique<Redirection>(std::cout, STD_OUTPUT_HANDLE);
  }
  if (IsConsole(STD_ERROR_HANDLE)) {
    consoles_->error = std::make_unique<Redirection>(std::cerr, STD_ERROR_HANDLE);
  }
}

ConsoleText::~ConsoleText() = default;

}  // namespace host
