/*
 * Keeps bars, their variables, define strings and enumerations in one shared registry. Init must
 * come first, since NewBar and the AddVar functions refuse to work without it. Define finds a bar
 * by name and applies parsed parameters to it, and the visible flag it sets decides what Draw
 * counts.
 */
#include "platform/DebugBars.h"

#include <memory>

namespace DebugBars {
namespace {

// `owned` holds the bars and `bars` lists the same objects in creation order. Each bar is
// allocated separately, so its pointer stays valid while the vectors grow.
struct Registry {
  bool initialized = false;
  std::vector<std::unique_ptr<Bar>> owned;
  std::vector<Bar*> bars;
  std::vector<std::string> defines;
  std::vector<EnumType> enums;
  int width = 0;
  int height = 0;
};

Registry& Reg() {
  static Registry r;
  return r;
}

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Splits "a=1 b='x y' c=true" into pairs; quoted values may hold blanks.
std::vector<std::pair<std::string, std::string>> ParseParams(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    // Text after the last pair with no '=' is dropped.
    const size_t eq = text.find('=', i);
    if (eq == std::string::npos) break;
    std::string key = Trim(text.substr(i, eq - i));
    i = eq + 1;
    std::string value;
    if (i < text.size() && (text[i] == '\'' || text[i] == '"' || text[i] == '`')) {
      const char quote = text[i++];
      // A quoted value ends at the same kind of quote that opened it; if that is absent, the value
      // runs to the end of the text.
      const size_t end = text.find(quote, i);
      value = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
      i = end == std::string::npos ? text.size() : end + 1;
    } else {
      const size_t end = text.find(' ', i);
      value = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
      i = end == std::string::npos ? text.size() : end;
    }
    out.emplace_back(key, value);
  }
  return out;
}

// Only the address is stored, never the value behind it.
bool AddVar(Bar* bar, const std::string& name, int type, void* address, const std::string& def, bool ro) {
  if (!bar || !Reg().initialized) return false;
  bar->variables.push_back(Variable{name, type, address, ro, def});
  return true;
}

}  // namespace

bool Init() {
  Registry& r = Reg();
  if (r.initialized) return true;
  // Set before NewBar, which returns null while the registry is not initialized.
  r.initialized = true;
  NewBar(kHelpBarName);  // the built-in help bar, hidden like every other bar
  return true;
}

// Destroys every bar, so pointers from NewBar or FindBar become invalid. Defines, enumerations and
// the window size stay until Reset.
bool Terminate() {
  Registry& r = Reg();
  r.bars.clear();
  r.owned.clear();
  r.initialized = false;
  return true;
}

void Reset() { Reg() = Registry(); }

bool IsInitialized() { return Reg().initialized; }

Bar* NewBar(const std::string& name) {
  Registry& r = Reg();
  if (!r.initialized) return nullptr;
  auto bar = std::make_unique<Bar>();
  bar->name = name;
  r.bars.push_back(bar.get());
  r.owned.push_back(std::move(bar));
  return r.bars.back();
}

bool AddVarRW(Bar* bar, const std::string& name, int type, void* address, const std::string& def) {
  return AddVar(bar, name, type, address, def, false);
}

bool AddVarRO(Bar* bar, const std::string& name, int type, void* address, const std::string& def) {
  return AddVar(bar, name, type, address, def, true);
}

bool Define(const std::string& def) {
  Registry& r = Reg();
  // Logged before the lookup, so strings that name no bar are recorded too.
  r.defines.push_back(def);
  const std::string text = Trim(def);
  const size_t space = text.find(' ');
  const std::string target = space == std::string::npos ? text : text.substr(0, space);
  const std::string rest = space == std::string::npos ? "" : text.substr(space + 1);
  Bar* bar = FindBar(target);
  if (!bar) return target == "GLOBAL";
  for (auto& [key, value] : ParseParams(rest)) {
    if (key == "visible") bar->visible = (value == "true" || value == "1");
    if (key == "iconified") bar->iconified = (value == "true" || value == "1");
    // Pairs are appended, not replaced: "visible=true" followed by "visible=false" keeps both
    // here, while the flag follows the later one.
    bar->params.emplace_back(key, value);
  }
  return true;
}

int DefineEnumFromString(const std::string& name, const std::string& labels) {
  Registry& r = Reg();
  for (const EnumType& e : r.enums) {
    // A known name returns its existing type and the new labels are ignored.
    if (e.name == name) return e.type;
  }
  EnumType e;
  // Codes follow the order of definition: the first enumeration gets 0x30000001, the second
  // 0x30000002.
  e.type = kFirstEnumType + static_cast<int>(r.enums.size());
  e.name = name;
  size_t start = 0;
  // The `<=` lets a trailing comma yield an empty last label: "A, B," gives "A", "B" and "".
  while (start <= labels.size()) {
    const size_t comma = labels.find(',', start);
    e.labels.push_back(Trim(labels.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  r.enums.push_back(e);
  return e.type;
}

void WindowSize(int width, int height) {
  Reg().width = width;
  Reg().height = height;
}

int Draw() {
  int drawn = 0;
  for (Bar* bar : Reg().bars) {
    if (bar->visible) ++drawn;  // visible bars would be drawn here; none is ever shown
  }
  return drawn;
}

bool HandleMessage(unsigned, unsigned long long, long long) {
  // Only a visible bar can take a message, and the game shows none.
  return false;
}

const std::vector<Bar*>& Bars() { return Reg().bars; }

// Names need not be unique; the earliest bar created with the name is returned.
Bar* FindBar(const std::string& name) {
  for (Bar* bar : Reg().bars) {
    if (bar->name == name) return bar;
  }
  return nullptr;
}

const std::vector<std::string>& DefineLog() { return Reg().defines; }

}  // namespace DebugBars
