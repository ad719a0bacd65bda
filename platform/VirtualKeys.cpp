/*
 * Translates SDL scancodes and textual key names into one set of virtual-key codes. Scancodes go
 * through an array filled on first use, where 0 means no key. Names are tried as a single
 * character, then as a number, then in a map of upper-case names, and -1 means unknown. Both
 * tables are static locals that are only read once built.
 */
#include "platform/VirtualKeys.h"

#include <SDL_scancode.h>

#include <array>
#include <map>

namespace {

// Position-based, as a US layout gives them (the codes Windows sends for those keys).
std::array<int, SDL_NUM_SCANCODES> BuildScancodeTable() {
  // Value-initialised, so a scancode without an assignment below keeps 0.
  std::array<int, SDL_NUM_SCANCODES> t{};
  // SDL numbers the letters consecutively, as ASCII does: i = 16 gives 'Q', 0x51.
  for (int i = 0; i < 26; ++i) t[SDL_SCANCODE_A + i] = 'A' + i;
  // SDL places 0 after 9, not before 1, so 0 needs its own line; the keypad digits follow the same
  // order.
  for (int i = 0; i < 9; ++i) t[SDL_SCANCODE_1 + i] = '1' + i;
  t[SDL_SCANCODE_0] = '0';
  for (int i = 0; i < 12; ++i) t[SDL_SCANCODE_F1 + i] = VK::F1 + i;
  for (int i = 0; i < 12; ++i) t[SDL_SCANCODE_F13 + i] = VK::F1 + 12 + i;  // F13..F24: 0x7C..0x87
  for (int i = 0; i < 9; ++i) t[SDL_SCANCODE_KP_1 + i] = VK::NUMPAD0 + 1 + i;
  t[SDL_SCANCODE_KP_0] = VK::NUMPAD0;

  t[SDL_SCANCODE_LEFT] = VK::LEFT;
  t[SDL_SCANCODE_UP] = VK::UP;
  t[SDL_SCANCODE_RIGHT] = VK::RIGHT;
  t[SDL_SCANCODE_DOWN] = VK::DOWN;
  t[SDL_SCANCODE_ESCAPE] = VK::ESCAPE;
  t[SDL_SCANCODE_SPACE] = VK::SPACE;
  t[SDL_SCANCODE_RETURN] = VK::RETURN;
  t[SDL_SCANCODE_RETURN2] = VK::RETURN;
  t[SDL_SCANCODE_KP_ENTER] = VK::RETURN;
  t[SDL_SCANCODE_BACKSPACE] = VK::BACK;
  t[SDL_SCANCODE_TAB] = VK::TAB;
  // Left and right modifiers share one code, so the side is lost in translation.
  t[SDL_SCANCODE_LSHIFT] = VK::SHIFT;
  t[SDL_SCANCODE_RSHIFT] = VK::SHIFT;
  t[SDL_SCANCODE_LCTRL] = VK::CONTROL;
  t[SDL_SCANCODE_RCTRL] = VK::CONTROL;
  t[SDL_SCANCODE_LALT] = VK::MENU;
  t[SDL_SCANCODE_RALT] = VK::MENU;
  t[SDL_SCANCODE_LGUI] = 0x5B;         // VK_LWIN
  t[SDL_SCANCODE_RGUI] = 0x5C;         // VK_RWIN
  t[SDL_SCANCODE_APPLICATION] = 0x5D;  // VK_APPS

  t[SDL_SCANCODE_INSERT] = VK::INSERT;
  t[SDL_SCANCODE_DELETE] = VK::DELETE_;
  t[SDL_SCANCODE_HOME] = VK::HOME;
  t[SDL_SCANCODE_END] = VK::END;
  t[SDL_SCANCODE_PAGEUP] = VK::PRIOR;
  t[SDL_SCANCODE_PAGEDOWN] = VK::NEXT;
  t[SDL_SCANCODE_PAUSE] = VK::PAUSE;
  t[SDL_SCANCODE_CAPSLOCK] = VK::CAPITAL;
  t[SDL_SCANCODE_PRINTSCREEN] = 0x2C;  // VK_SNAPSHOT
  t[SDL_SCANCODE_SCROLLLOCK] = 0x91;   // VK_SCROLL
  t[SDL_SCANCODE_NUMLOCKCLEAR] = 0x90; // VK_NUMLOCK

  t[SDL_SCANCODE_KP_MULTIPLY] = VK::MULTIPLY;
  t[SDL_SCANCODE_KP_PLUS] = VK::ADD;
  t[SDL_SCANCODE_KP_MINUS] = VK::SUBTRACT;
  t[SDL_SCANCODE_KP_PERIOD] = VK::DECIMAL;
  t[SDL_SCANCODE_KP_DIVIDE] = VK::DIVIDE;

  // These follow the key's position, so the code stays the same whatever character the user's
  // layout prints there.
  t[SDL_SCANCODE_SEMICOLON] = VK::OEM_1;
  t[SDL_SCANCODE_EQUALS] = VK::OEM_PLUS;
  t[SDL_SCANCODE_COMMA] = VK::OEM_COMMA;
  t[SDL_SCANCODE_MINUS] = VK::OEM_MINUS;
  t[SDL_SCANCODE_PERIOD] = VK::OEM_PERIOD;
  t[SDL_SCANCODE_SLASH] = VK::OEM_2;
  t[SDL_SCANCODE_GRAVE] = VK::OEM_3;
  t[SDL_SCANCODE_LEFTBRACKET] = VK::OEM_4;
  t[SDL_SCANCODE_BACKSLASH] = VK::OEM_5;
  t[SDL_SCANCODE_NONUSHASH] = VK::OEM_5;  // the same physical key as backslash
  t[SDL_SCANCODE_RIGHTBRACKET] = VK::OEM_6;
  t[SDL_SCANCODE_APOSTROPHE] = VK::OEM_7;
  t[SDL_SCANCODE_NONUSBACKSLASH] = 0xE2;  // VK_OEM_102
  return t;
}

// Changes ASCII letters only and ignores the locale; other bytes pass through unchanged.
std::string Upper(const std::string& s) {
  std::string u = s;
  for (char& c : u) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return u;
}

// Accepts plain decimal or 0x-prefixed hex up to 0xFFFF, without sign or spaces, and leaves `out`
// untouched on failure. "0x41" gives 4, then 4 * 16 + 1 = 65. A leading zero does not mean octal:
// "010" is 10. A bare "0x" is too short for the prefix test and fails at the 'x'.
bool ParseNumber(const std::string& s, int& out) {
  if (s.empty()) return false;
  int base = 10;
  size_t start = 0;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    start = 2;
  }
  long value = 0;
  for (size_t i = start; i < s.size(); ++i) {
    const char c = s[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return false;
    value = value * base + digit;
    // Checked after each digit, so the value stays below 0x100000 even before a refusal and a long
    // string cannot overflow it.
    if (value > 0xFFFF) return false;
  }
  out = static_cast<int>(value);
  return true;
}

const std::map<std::string, int>& NamedKeys() {
  static const std::map<std::string, int> names = [] {
    std::map<std::string, int> m = {
        {"LBUTTON", VK::LBUTTON}, {"RBUTTON", VK::RBUTTON}, {"MBUTTON", VK::MBUTTON},
        {"BACK", VK::BACK},       {"BACKSPACE", VK::BACK},  {"TAB", VK::TAB},
        {"RETURN", VK::RETURN},   {"ENTER", VK::RETURN},    {"SHIFT", VK::SHIFT},
        {"CONTROL", VK::CONTROL}, {"CTRL", VK::CONTROL},    {"ALT", VK::MENU},
        {"MENU", VK::MENU},       {"PAUSE", VK::PAUSE},     {"CAPITAL", VK::CAPITAL},
        {"CAPSLOCK", VK::CAPITAL}, {"ESCAPE", VK::ESCAPE},  {"ESC", VK::ESCAPE},
        {"SPACE", VK::SPACE},     {"PRIOR", VK::PRIOR},     {"PAGEUP", VK::PRIOR},
        {"NEXT", VK::NEXT},       {"PAGEDOWN", VK::NEXT},   {"END", VK::END},
        {"HOME", VK::HOME},       {"LEFT", VK::LEFT},       {"UP", VK::UP},
        {"RIGHT", VK::RIGHT},     {"DOWN", VK::DOWN},       {"INSERT", VK::INSERT},
        {"DELETE", VK::DELETE_},  {"MULTIPLY", VK::MULTIPLY}, {"ADD", VK::ADD},
        {"SUBTRACT", VK::SUBTRACT}, {"DECIMAL", VK::DECIMAL}, {"DIVIDE", VK::DIVIDE},
    };
    // The function-key codes are contiguous, so i = 23 adds "F24" as 0x70 + 23 = 0x87.
    for (int i = 0; i < 24; ++i) m["F" + std::to_string(i + 1)] = VK::F1 + i;
    for (int i = 0; i < 10; ++i) m["NUMPAD" + std::to_string(i)] = VK::NUMPAD0 + i;
    return m;
  }();
  return names;
}

}  // namespace

int VirtualKeyFromScancode(int sdlScancode) {
  static const std::array<int, SDL_NUM_SCANCODES> table = BuildScancodeTable();
  if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return 0;
  return table[static_cast<size_t>(sdlScancode)];
}

int VirtualKeyFromName(const std::string& name) {
  if (name.empty()) return -1;
  // A single letter or digit is that key ("1" is the key '1', 0x31), so the
  // number form needs two characters or more ("65", "0x41").
  if (name.size() == 1) {
    // The upper-case ASCII value of a letter or digit is also its virtual-key code, so "a" returns
    // 0x41.
    const char c = Upper(name)[0];
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    return -1;
  }
  int number = 0;
  // Numbers come before names, so "12" is code 12 and not two digit keys. "F1" fails here, as hex
  // digits need the 0x prefix, and goes on to the map.
  if (ParseNumber(name, number)) return number;
  std::string key = Upper(name);
  if (key.rfind("VK_", 0) == 0) key = key.substr(3);
  // Handles "VK_A", which has become "A". The one-character branch returns at once, so this
  // recurses only one level. A bare "VK_" leaves an empty key, which the map lookup turns into -1.
  if (key.size() == 1) return VirtualKeyFromName(key);
  const auto& names = NamedKeys();
  const auto it = names.find(key);
  return it == names.end() ? -1 : it->second;
}
