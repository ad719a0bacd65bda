/*
 * Pins the results of two lookups that give virtual-key numbers, one starting from an SDL scancode
 * and the other from a key's written name. Each table row is an input with its exact result, and a
 * separate sweep checks the range for the whole scancode span. The lookups report failure
 * differently: a scancode without a key gives 0, while an unreadable name gives -1, because a name
 * such as "00" can legitimately produce 0.
 */
#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include "platform/VirtualKeys.h"

// Several scancodes may share one result: Return and keypad Enter both give 0x0D, and left and
// right Shift both give 0x10. The last rows hold the edges: -1, SDL_NUM_SCANCODES and 100000 lie
// outside the scancode range and must give 0 like an unmapped key.
TEST(VirtualKeys, FromScancode) {
  const struct {
    int scancode;
    int vk;
  } cases[] = {
      {SDL_SCANCODE_A, 0x41},         {SDL_SCANCODE_D, 0x44},          {SDL_SCANCODE_P, 0x50},
      {SDL_SCANCODE_W, 0x57},         {SDL_SCANCODE_Z, 0x5A},          {SDL_SCANCODE_1, 0x31},
      {SDL_SCANCODE_9, 0x39},         {SDL_SCANCODE_0, 0x30},          {SDL_SCANCODE_F1, 0x70},
      {SDL_SCANCODE_F10, 0x79},       {SDL_SCANCODE_F12, 0x7B},        {SDL_SCANCODE_LEFT, 0x25},
      {SDL_SCANCODE_UP, 0x26},        {SDL_SCANCODE_RIGHT, 0x27},      {SDL_SCANCODE_DOWN, 0x28},
      {SDL_SCANCODE_ESCAPE, 0x1B},    {SDL_SCANCODE_SPACE, 0x20},      {SDL_SCANCODE_RETURN, 0x0D},
      {SDL_SCANCODE_KP_ENTER, 0x0D},  {SDL_SCANCODE_BACKSPACE, 0x08},  {SDL_SCANCODE_TAB, 0x09},
      {SDL_SCANCODE_LSHIFT, 0x10},    {SDL_SCANCODE_RSHIFT, 0x10},     {SDL_SCANCODE_LCTRL, 0x11},
      {SDL_SCANCODE_RCTRL, 0x11},     {SDL_SCANCODE_LALT, 0x12},       {SDL_SCANCODE_RALT, 0x12},
      {SDL_SCANCODE_KP_0, 0x60},      {SDL_SCANCODE_KP_3, 0x63},       {SDL_SCANCODE_KP_9, 0x69},
      {SDL_SCANCODE_KP_PLUS, 0x6B},   {SDL_SCANCODE_KP_MINUS, 0x6D},   {SDL_SCANCODE_KP_MULTIPLY, 0x6A},
      {SDL_SCANCODE_KP_DIVIDE, 0x6F}, {SDL_SCANCODE_KP_PERIOD, 0x6E},  {SDL_SCANCODE_SEMICOLON, 0xBA},
      {SDL_SCANCODE_EQUALS, 0xBB},    {SDL_SCANCODE_COMMA, 0xBC},      {SDL_SCANCODE_MINUS, 0xBD},
      {SDL_SCANCODE_PERIOD, 0xBE},    {SDL_SCANCODE_SLASH, 0xBF},      {SDL_SCANCODE_GRAVE, 0xC0},
      {SDL_SCANCODE_LEFTBRACKET, 0xDB}, {SDL_SCANCODE_BACKSLASH, 0xDC}, {SDL_SCANCODE_RIGHTBRACKET, 0xDD},
      {SDL_SCANCODE_APOSTROPHE, 0xDE}, {SDL_SCANCODE_INSERT, 0x2D},    {SDL_SCANCODE_DELETE, 0x2E},
      {SDL_SCANCODE_HOME, 0x24},      {SDL_SCANCODE_END, 0x23},        {SDL_SCANCODE_PAGEUP, 0x21},
      {SDL_SCANCODE_PAGEDOWN, 0x22},  {SDL_SCANCODE_PAUSE, 0x13},      {SDL_SCANCODE_CAPSLOCK, 0x14},
      {SDL_SCANCODE_UNKNOWN, 0},      {SDL_SCANCODE_MUTE, 0},          {-1, 0},
      {SDL_NUM_SCANCODES, 0},         {100000, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(VirtualKeyFromScancode(c.scancode), c.vk) << "scancode " << c.scancode;
}

// A result must fit a table of 256 entries, so 0 to 255 is the accepted range. Unmapped codes pass
// too, since their 0 is within it.
TEST(VirtualKeys, EveryMappedCodeIndexesTheKeyBlock) {
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    const int vk = VirtualKeyFromScancode(sc);
    EXPECT_GE(vk, 0);
    EXPECT_LT(vk, 256) << "scancode " << sc;
  }
}

// A single digit is a key, but longer digit strings are numbers: "7" gives 0x37, while "27" gives
// 27 and "00" gives 0. Names ignore case and may carry a VK_ prefix. Partly valid text such as
// "12a", a leading space or a number too large for an int gives -1.
TEST(VirtualKeys, FromName) {
  const struct {
    const char* name;
    int vk;
  } cases[] = {
      {"A", 0x41},        {"a", 0x41},        {"z", 0x5A},         {"7", 0x37},       {"0", 0x30},
      {"65", 65},         {"0x41", 0x41},     {"0X1b", 0x1B},      {"27", 27},        {"00", 0},
      {"ESCAPE", 0x1B},   {"Esc", 0x1B},      {"escape", 0x1B},    {"SPACE", 0x20},   {"space", 0x20},
      {"LEFT", 0x25},     {"Right", 0x27},    {"UP", 0x26},        {"down", 0x28},    {"RETURN", 0x0D},
      {"Enter", 0x0D},    {"SHIFT", 0x10},    {"CONTROL", 0x11},   {"ctrl", 0x11},    {"ALT", 0x12},
      {"MENU", 0x12},     {"TAB", 0x09},      {"BACK", 0x08},      {"Backspace", 0x08}, {"F1", 0x70},
      {"f5", 0x74},       {"F12", 0x7B},      {"LBUTTON", 0x01},   {"rbutton", 0x02}, {"MBUTTON", 0x07},
      {"NUMPAD3", 0x63},  {"VK_ESCAPE", 0x1B}, {"vk_a", 0x41},     {"PAUSE", 0x13},
      {"", -1},           {"FOO", -1},        {"F0", -1},          {"F25", -1},       {"-1", -1},
      {"0x", -1},         {"0xZZ", -1},       {"12a", -1},         {" A", -1},        {"+", -1},
      {"99999999999", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(VirtualKeyFromName(c.name), c.vk) << "'" << c.name << "'";
}
