// Desktop key events as BIOS keyboard words: the scan code from the key's position on the
// keyboard, the character from the layout's text, Ctrl and Alt as the AT keyboard makes them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "front_ends/window/sdl_keys.h"

namespace {

using host::window::KeyTranslator;
using host::window::WindowKey;

SDL_Event KeyDown(SDL_Scancode scancode, SDL_Keycode layout_key, Uint16 mod = KMOD_NONE,
                  bool repeat = false) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = layout_key;
  event.key.keysym.mod = mod;
  return event;
}

SDL_Event Text(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  return event;
}

struct KeyCase {
  const char* what;
  std::vector<SDL_Event> events;
  std::vector<std::uint16_t> words;  // scan code (set 1) high, character (code page 437) low
};

class KeysTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeysTest, GiveTheWordsOfTheBiosTable) {
  KeyTranslator translator;
  std::vector<std::uint16_t> words;
  for (const SDL_Event& event : GetParam().events) {
    EXPECT_EQ(translator.Take(event, words), WindowKey::None);
  }
  translator.Flush(words);
  EXPECT_EQ(words, GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, KeysTest,
    ::testing::Values(
        KeyCase{"us_a", {KeyDown(SDL_SCANCODE_A, 'a'), Text("a")}, {0x1E61}},
        KeyCase{"us_shift_a", {KeyDown(SDL_SCANCODE_A, 'a', KMOD_LSHIFT), Text("A")}, {0x1E41}},
        // A German keyboard's Z sits where the US Y is: scan code 15h, character z.
        KeyCase{"german_z", {KeyDown(SDL_SCANCODE_Y, 'z'), Text("z")}, {0x157A}},
        // The Spanish n with tilde, right of L: scan code 27h, code page 437 A4h.
        KeyCase{
            "spanish_n_tilde", {KeyDown(SDL_SCANCODE_SEMICOLON, 0xF1), Text("\xc3\xb1")}, {0x27A4}},
        // On a French keyboard the key where the US Q is types a, which picks CGA at the menu.
        KeyCase{"french_a", {KeyDown(SDL_SCANCODE_Q, 'a'), Text("a")}, {0x1061}},
        // A dead circumflex types nothing; with e it gives e circumflex (88h) on the e key.
        KeyCase{"french_dead_key",
                {KeyDown(SDL_SCANCODE_LEFTBRACKET, SDLK_CARET), KeyDown(SDL_SCANCODE_E, 'e'),
                 Text("\xc3\xaa")},
                {0x1288}},
        KeyCase{"german_altgr_q", {KeyDown(SDL_SCANCODE_Q, 'q', KMOD_RALT), Text("@")}, {0x1040}},
        KeyCase{
            "german_less_than", {KeyDown(SDL_SCANCODE_NONUSBACKSLASH, '<'), Text("<")}, {0x563C}},
        KeyCase{"held_key_repeats",
                {KeyDown(SDL_SCANCODE_B, 'b'), Text("b"), KeyDown(SDL_SCANCODE_B, 'b', 0, true),
                 Text("b")},
                {0x3062, 0x3062}},
        // Text from an input method, with no key: the US key that types it.
        KeyCase{"text_alone", {Text("b")}, {0x3062}},
        KeyCase{"not_in_code_page",
                {KeyDown(SDL_SCANCODE_E, 'e', KMOD_RALT), Text("\xe2\x82\xac")},
                {}},
        KeyCase{"ctrl_c", {KeyDown(SDL_SCANCODE_C, 'c', KMOD_LCTRL)}, {0x2E03}},
        // Ctrl takes the letter the layout prints: Ctrl+Z on the German key at the US Y.
        KeyCase{"german_ctrl_z", {KeyDown(SDL_SCANCODE_Y, 'z', KMOD_LCTRL)}, {0x151A}},
        // Alt gives the key's scan code alone; the text the desktop adds is not typed.
        KeyCase{"alt_x", {KeyDown(SDL_SCANCODE_X, 'x', KMOD_LALT), Text("x")}, {0x2D00}},
        KeyCase{"esc", {KeyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)}, {0x011B}},
        KeyCase{"enter", {KeyDown(SDL_SCANCODE_RETURN, SDLK_RETURN)}, {0x1C0D}},
        KeyCase{"keypad_enter", {KeyDown(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER)}, {0x1C0D}},
        KeyCase{"ctrl_f5", {KeyDown(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL)}, {0x6200}},
        KeyCase{"shift_tab", {KeyDown(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT)}, {0x0F00}},
        KeyCase{"up", {KeyDown(SDL_SCANCODE_UP, SDLK_UP)}, {0x4800}},
        KeyCase{"keypad_8_num_lock",
                {KeyDown(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM), Text("8")},
                {0x4838}},
        KeyCase{"keypad_8_cursor", {KeyDown(SDL_SCANCODE_KP_8, SDLK_KP_8)}, {0x4800}},
        KeyCase{
            "keypad_minus", {KeyDown(SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS), Text("-")}, {0x4A2D}},
        KeyCase{"shift_alone", {KeyDown(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT)}, {}}),
    [](const ::testing::TestParamInfo<KeyCase>& p) { return std::string(p.param.what); });

TEST(WindowKeys, ScreenshotAndFullscreenKeysNeverReachTheModel) {
  struct Case {
    SDL_Event event;
    WindowKey expected;
  };
  const Case cases[] = {
      {KeyDown(SDL_SCANCODE_F12, SDLK_F12), WindowKey::Screenshot},
      {KeyDown(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN), WindowKey::Screenshot},
      {KeyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), WindowKey::ToggleFullscreen},
      {KeyDown(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT), WindowKey::ToggleFullscreen},
      // A held F12 takes one screenshot, not one for each repeat.
      {KeyDown(SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, true), WindowKey::None},
  };
  for (const Case& c : cases) {
    KeyTranslator translator;
    std::vector<std::uint16_t> words;
    EXPECT_EQ(translator.Take(c.event, words), c.expected);
    translator.Flush(words);
    EXPECT_TRUE(words.empty());
  }
}

}  // namespace
