// The terminal's key sequences as BIOS keyboard words. libtermkey reads the sequences (function
// keys with modifiers, cursor keys, ESC alone or as the start of a sequence) from the terminal's
// terminfo entry and the usual CSI forms; this class turns its keys into words through the PC
// keyboard's table. A terminal's answer to a graphics query (ESC _ G ... ESC \) that comes after
// the launcher stopped waiting for it is no key: libtermkey would make Alt+_ and letters of it.
// While the answers to the launcher's queries are still owed (the terminal did not answer them in
// time), every answer is dropped, also one that arrives in pieces far apart: an ESC, or the start
// of an answer, that ends what has arrived waits for the rest of it longer than a key's sequence
// would.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern "C" {
struct TermKey;
}

namespace host::terminal {

class KeyDecoder {
 public:
  // Reads keys from the terminal on `fd`, started (keypad transmit mode on). The decoder leaves
  // the terminal's modes alone: the front end owns them. Throws std::runtime_error when it
  // cannot be made.
  static KeyDecoder ForTerminal(int fd);
  // Decodes bytes pushed by the caller, as a terminal of type `term_name` sends them.
  static KeyDecoder ForTerminalType(const char* term_name);

  KeyDecoder(KeyDecoder&&) noexcept = default;
  KeyDecoder& operator=(KeyDecoder&&) noexcept = default;
  ~KeyDecoder() = default;

  // Keypad transmit mode on the terminal: on while the launcher reads keys, off for a child.
  void Start();
  void Stop();

  // The terminal is readable: take in what has arrived; whether anything had.
  bool ReadAvailable();
  // Bytes of input.
  void Push(std::string_view bytes);
  // The terminal still owes answers to queries, until `until` at the latest: they are not keys.
  void ExpectLateAnswers(std::chrono::steady_clock::time_point until) { answers_until_ = until; }

  // Appends the words of every whole key that has arrived. A lone ESC, which may start a
  // sequence, stays pending.
  void TakeKeys(std::vector<std::uint16_t>& words);
  bool pending() const { return pending_; }
  // The terminal has closed (a read found its end) and every key before it has been taken.
  bool closed() const { return closed_; }
  // A partial sequence that has waited sequence_wait() since its last byte counts as keys of its
  // own (ESC alone).
  void TakePending(std::vector<std::uint16_t>& words);
  std::chrono::milliseconds sequence_wait() const;

 private:
  struct Free {
    void operator()(TermKey* handle) const;
  };
  explicit KeyDecoder(TermKey* handle);

  bool ExpectingAnswers() const;

  std::unique_ptr<TermKey, Free> handle_;
  bool pending_ = false;
  bool closed_ = false;
  bool end_of_input_ = false;
  // Inside an answer that ends with a string terminator: how much of it has been dropped, and
  // whether its last byte was the ESC that starts its terminator.
  bool in_answer_ = false;
  bool answer_escape_ = false;
  std::size_t answer_length_ = 0;
  // Answers owed until then; what may start one, held back until the rest comes.
  std::optional<std::chrono::steady_clock::time_point> answers_until_;
  std::string held_;
};

}  // namespace host::terminal
