#pragma once
#include <string>
#include <vector>

// A small debug-bar layer: bars of named variables configured by define
// strings. Bars start hidden and nothing in the game shows them, so while no
// bar is visible nothing is drawn and no window message is taken.
namespace DebugBars {

// Type codes of bar variables.
enum Type : int {
  TYPE_UNDEF = 0,
  TYPE_BOOLCPP = 1,
  TYPE_CHAR = 5,
  TYPE_INT16 = 8,
  TYPE_UINT16 = 9,
  TYPE_INT32 = 10,
  TYPE_UINT32 = 11,
  TYPE_FLOAT = 12,
  TYPE_DOUBLE = 13,
  TYPE_CDSTRING = 17,
  TYPE_STDSTRING = 0x2FFF0018,
};
constexpr int kFirstEnumType = 0x30000001;
constexpr const char* kHelpBarName = "TW_HELP";

struct Variable {
  std::string name;
  int type = TYPE_UNDEF;
  void* address = nullptr;
  bool readOnly = false;
  std::string def;
};

struct Bar {
  std::string name;
  bool visible = false;
  bool iconified = false;
  std::vector<Variable> variables;
  std::vector<std::pair<std::string, std::string>> params;  // from define strings
};

struct EnumType {
  int type = 0;
  std::string name;
  std::vector<std::string> labels;
};

// Also makes the help bar "TW_HELP" (hidden).
bool Init();
bool Terminate();
// Every bar, define and enumeration gone, as before the first Init.
void Reset();
bool IsInitialized();
Bar* NewBar(const std::string& name);
bool AddVarRW(Bar* bar, const std::string& name, int type, void* address, const std::string& def);
bool AddVarRO(Bar* bar, const std::string& name, int type, void* address, const std::string& def);
// "BarName param=value param2='text' ..."; a leading " GLOBAL " applies globally.
bool Define(const std::string& def);
// A new enumeration type from comma-separated labels; same name gives the same type.
int DefineEnumFromString(const std::string& name, const std::string& labels);
void WindowSize(int width, int height);
// Draws the visible bars; returns the number of bars drawn (0 while all are hidden).
int Draw();
// True when a visible bar took the message.
bool HandleMessage(unsigned kind, unsigned long long wParam, long long lParam);

// Inspection for tests and tools.
const std::vector<Bar*>& Bars();
Bar* FindBar(const std::string& name);
const std::vector<std::string>& DefineLog();

}  // namespace DebugBars
