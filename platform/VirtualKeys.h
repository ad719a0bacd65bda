#pragma once
#include <string>

// Virtual-key codes as the key block indexes them.
namespace VK {
constexpr int LBUTTON = 0x01, RBUTTON = 0x02, MBUTTON = 0x07;
constexpr int BACK = 0x08, TAB = 0x09, RETURN = 0x0D, SHIFT = 0x10, CONTROL = 0x11, MENU = 0x12;
constexpr int PAUSE = 0x13, CAPITAL = 0x14, ESCAPE = 0x1B, SPACE = 0x20;
constexpr int PRIOR = 0x21, NEXT = 0x22, END = 0x23, HOME = 0x24;
constexpr int LEFT = 0x25, UP = 0x26, RIGHT = 0x27, DOWN = 0x28;
constexpr int INSERT = 0x2D, DELETE_ = 0x2E;
constexpr int NUM0 = 0x30;  // '0'..'9' are 0x30..0x39, 'A'..'Z' are 0x41..0x5A
constexpr int NUMPAD0 = 0x60, MULTIPLY = 0x6A, ADD = 0x6B, SUBTRACT = 0x6D, DECIMAL = 0x6E, DIVIDE = 0x6F;
constexpr int F1 = 0x70;  // F1..F12 are 0x70..0x7B
constexpr int OEM_1 = 0xBA, OEM_PLUS = 0xBB, OEM_COMMA = 0xBC, OEM_MINUS = 0xBD, OEM_PERIOD = 0xBE;
constexpr int OEM_2 = 0xBF, OEM_3 = 0xC0, OEM_4 = 0xDB, OEM_5 = 0xDC, OEM_6 = 0xDD, OEM_7 = 0xDE;
}  // namespace VK

// Maps an SDL scancode to its virtual-key code; 0 when it has none.
int VirtualKeyFromScancode(int sdlScancode);

// Parses a key written as a number ("65", "0x41") or a name ("A", "ESCAPE",
// "SPACE", "LEFT", "F1", "RETURN"/"ENTER", ...). Returns -1 when unknown.
int VirtualKeyFromName(const std::string& name);
