#include "front_ends/terminal/key_decoder.h"

#include <termkey.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "frame/bios_keys.h"
#include "frame/message_text.h"
#include "frame/translation.h"

namespace host::terminal {
namespace {

// The BIOS keeps one shift state per key: Alt wins over Ctrl, Ctrl over Shift.
Modifier ModifierOf(int modifiers) {
  if (modifiers & TERMKEY_KEYMOD_ALT) return Modifier::Alt;
  if (modifiers & TERMKEY_KEYMOD_CTRL) return Modifier::Ctrl;
  if (modifiers & TERMKEY_KEYMOD_SHIFT) return Modifier::Shift;
  return Modifier::None;
}

std::optional<std::uint16_t> WordForNamedKey(NamedKey key, Modifier modifier) {
  const auto word = BiosWordForNamedKey(key, modifier);
  if (!word || *word == 0) return std::nullopt;  // a combination the keyboard makes nothing for
  return word;
}

std::optional<NamedKey> NamedKeyForSymbol(TermKeySym sym) {
  switch (sym) {
    case TERMKEY_SYM_BACKSPACE:
      return NamedKey::Backspace;
    case TERMKEY_SYM_TAB:
      return NamedKey::Tab;
    case TERMKEY_SYM_ENTER:
    case TERMKEY_SYM_KPENTER:
      return NamedKey::Enter;
    case TERMKEY_SYM_ESCAPE:
      return NamedKey::Esc;
    case TERMKEY_SYM_SPACE:
      return NamedKey::Space;
    case TERMKEY_SYM_UP:
      return NamedKey::Up;
    case TERMKEY_SYM_DOWN:
      return NamedKey::Down;
    case TERMKEY_SYM_LEFT:
      return NamedKey::Left;
    case TERMKEY_SYM_RIGHT:
      return NamedKey::Right;
    case TERMKEY_SYM_INSERT:
      return NamedKey::Ins;
    case TERMKEY_SYM_DELETE:
      return NamedKey::Del;
    case TERMKEY_SYM_PAGEUP:
      return NamedKey::PgUp;
    case TERMKEY_SYM_PAGEDOWN:
      return NamedKey::PgDn;
    // Terminals of the VT220 line send Find and Select from the keys where Home and End sit.
    case TERMKEY_SYM_HOME:
    case TERMKEY_SYM_FIND:
      return NamedKey::Home;
    case TERMKEY_SYM_END:
    case TERMKEY_SYM_SELECT:
      return NamedKey::End;
    default:
      return std::nullopt;
  }
}

std::optional<std::uint16_t> WordForFunctionKey(int number, int modifiers) {
  // terminfo numbers the modified function keys on from F13: twelve with Shift, twelve with
  // Ctrl, twelve with Ctrl+Shift, twelve with Alt.
  if (number > 12 && number <= 60) {
    static constexpr int kModifiersOfBlock[4] = {TERMKEY_KEYMOD_SHIFT, TERMKEY_KEYMOD_CTRL,
                                                 TERMKEY_KEYMOD_CTRL | TERMKEY_KEYMOD_SHIFT,
                                                 TERMKEY_KEYMOD_ALT};
    modifiers |= kModifiersOfBlock[(number - 13) / 12];
    number = (number - 13) % 12 + 1;
  }
  if (number < 1 || number > 12) return std::nullopt;
  const auto key = static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + number - 1);
  return WordForNamedKey(key, ModifierOf(modifiers));
}

std::optional<std::uint16_t> WordForCharacter(long code_point, int modifiers) {
  if (code_point < 0) return std::nullopt;
  return BiosWordForTypedCharacter(static_cast<char32_t>(code_point), ModifierOf(modifiers));
}

std::optional<std::uint16_t> WordForKey(const TermKeyKey& key) {
  switch (key.type) {
    case TERMKEY_TYPE_UNICODE:
      return WordForCharacter(key.code.codepoint, key.modifiers);
    case TERMKEY_TYPE_FUNCTION:
      return WordForFunctionKey(key.code.number, key.modifiers);
    case TERMKEY_TYPE_KEYSYM:
      if (const auto named = NamedKeyForSymbol(key.code.sym)) {
        return WordForNamedKey(*named, ModifierOf(key.modifiers));
      }
      return std::nullopt;
    default:
      return std::nullopt;  // mouse, reports and sequences no key makes
  }
}

// Started at once: libtermkey loads the terminal's sequences when it starts (and does not free a
// handle cleanly that never started).
constexpr int kFlags = TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_CONVERTKP | TERMKEY_FLAG_NOTERMIOS;

// A terminal's answer is short; past this, what follows an unended one is taken as keys again.
constexpr std::size_t kLongestAnswer = 1024;

// How long the start of an owed answer waits for the rest, from its last byte: answers that come
// late come over a slow connection, in pieces.
constexpr std::chrono::milliseconds kAnswerPieceWait{300};

// What the bytes from an ESC start, while answers are owed.
struct AnswerStart {
  enum class Found : std::uint8_t { No, Partly, String, Whole };
  Found found = Found::No;
  std::size_t length = 0;    // the answer's start (String), or all of it (Whole)
  bool last_answer = false;  // the device attributes, which every terminal answers last
};

bool FinalByte(char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

// `rest` starts with ESC. Answers that end with a string terminator (the kitty query's, XTGETTCAP
// and DECRQSS as DCS, a colour as OSC) are known by their first bytes; a control sequence is held
// until it is whole, then dropped if it is an answer (the device attributes, a size in pixels or
// cells, a mode report) and taken as a key if not.
AnswerStart StartOfAnswer(std::string_view rest, bool expecting) {
  using Found = AnswerStart::Found;
  if (rest.substr(0, 3) == "\x1b_G") return {Found::String, 3};
  if (!expecting) return {};
  if (rest.size() < 2) return {Found::Partly};
  const char kind = rest[1];
  if (kind != '_' && kind != 'P' && kind != ']' && kind != '[') return {};
  if (rest.size() < 3) return {Found::Partly};
  const char first = rest[2];
  switch (kind) {
    case '_':
      return first == 'G' ? AnswerStart{Found::String, 3} : AnswerStart{};
    case 'P':
      return first == '0' || first == '1' || first == '>' ? AnswerStart{Found::String, 3}
                                                          : AnswerStart{};
    case ']':
      return first >= '0' && first <= '9' ? AnswerStart{Found::String, 3} : AnswerStart{};
    case '[': {
      std::size_t end = 2;
      while (end < rest.size() && !FinalByte(rest[end])) ++end;
      if (end >= rest.size())
        return end > kLongestAnswer ? AnswerStart{} : AnswerStart{Found::Partly};
      const char final_byte = rest[end];
      const bool question = first == '?';
      if (question && final_byte == 'c') return {Found::Whole, end + 1, true};
      if ((question && final_byte == 'y') || final_byte == 't') return {Found::Whole, end + 1};
      return {};
    }
    default:
      return {};
  }
}

}  // namespace

void KeyDecoder::Free::operator()(TermKey* handle) const {
  termkey_destroy(handle);
}

KeyDecoder::KeyDecoder(TermKey* handle) : handle_(handle) {
  // The key above Enter sends DEL on most terminals; on the PC it is Backspace.
  termkey_set_canonflags(handle, termkey_get_canonflags(handle) | TERMKEY_CANON_DELBS);
}

KeyDecoder KeyDecoder::ForTerminal(int fd) {
  TermKey* handle = termkey_new(fd, kFlags);
  if (handle == nullptr) throw std::runtime_error(_("cannot read the terminal's keys"));
  return KeyDecoder(handle);
}

KeyDecoder KeyDecoder::ForTerminalType(const char* term_name) {
  TermKey* handle = termkey_new_abstract(term_name, kFlags);
  if (handle == nullptr) {
    throw std::runtime_error(MessageText(_("cannot read the keys of terminal type %s"), term_name));
  }
  return KeyDecoder(handle);
}

void KeyDecoder::Start() {
  if (!termkey_is_started(handle_.get())) termkey_start(handle_.get());
}

void KeyDecoder::Stop() {
  if (termkey_is_started(handle_.get())) termkey_stop(handle_.get());
}

bool KeyDecoder::ReadAvailable() {
  const int fd = termkey_get_fd(handle_.get());
  char buffer[256];
  const std::size_t room = std::min(termkey_get_buffer_remaining(handle_.get()), sizeof buffer);
  if (fd < 0 || room == 0) return false;
  const ssize_t count = read(fd, buffer, room);
  if (count == 0) end_of_input_ = true;
  if (count <= 0) return false;
  Push(std::string_view(buffer, static_cast<std::size_t>(count)));
  return true;
}

bool KeyDecoder::ExpectingAnswers() const {
  return answers_until_ && std::chrono::steady_clock::now() < *answers_until_;
}

void KeyDecoder::Push(std::string_view bytes) {
  std::string input = std::exchange(held_, {});
  input.append(bytes);
  const bool expecting = ExpectingAnswers();
  std::string keys;
  for (std::size_t at = 0; at < input.size(); ++at) {
    const char byte = input[at];
    if (in_answer_) {
      const bool ended = (answer_escape_ && byte == '\\') || byte == '\a';
      answer_escape_ = byte == '\x1b';
      if (ended || ++answer_length_ > kLongestAnswer) in_answer_ = false;
      continue;
    }
    if (byte == '\x1b') {
      const AnswerStart start = StartOfAnswer(std::string_view(input).substr(at), expecting);
      switch (start.found) {
        case AnswerStart::Found::Partly:
          held_ = input.substr(at);
          at = input.size();
          continue;
        case AnswerStart::Found::String:
          in_answer_ = true;
          answer_escape_ = false;
          answer_length_ = 0;
          at += start.length - 1;
          continue;
        case AnswerStart::Found::Whole:
          if (start.last_answer) answers_until_.reset();
          at += start.length - 1;
          continue;
        case AnswerStart::Found::No:
          break;
      }
    }
    keys += byte;
  }
  termkey_push_bytes(handle_.get(), keys.data(), keys.size());
}

void KeyDecoder::TakeKeys(std::vector<std::uint16_t>& words) {
  TermKeyKey key;
  for (;;) {
    const TermKeyResult result = termkey_getkey(handle_.get(), &key);
    if (result == TERMKEY_RES_KEY) {
      if (const auto word = WordForKey(key)) words.push_back(*word);
      continue;
    }
    pending_ = result == TERMKEY_RES_AGAIN || !held_.empty();
    closed_ = result == TERMKEY_RES_EOF || (end_of_input_ && result == TERMKEY_RES_NONE);
    return;
  }
}

void KeyDecoder::TakePending(std::vector<std::uint16_t>& words) {
  // What was held for an answer's rest is keys after all.
  const std::string held = std::exchange(held_, {});
  termkey_push_bytes(handle_.get(), held.data(), held.size());
  TermKeyKey key;
  while (termkey_getkey_force(handle_.get(), &key) == TERMKEY_RES_KEY) {
    if (const auto word = WordForKey(key)) words.push_back(*word);
  }
  pending_ = false;
}

std::chrono::milliseconds KeyDecoder::sequence_wait() const {
  if (!held_.empty()) return kAnswerPieceWait;
  return std::chrono::milliseconds(termkey_get_waittime(handle_.get()));
}

}  // namespace host::terminal
