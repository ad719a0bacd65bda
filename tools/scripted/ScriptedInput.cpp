/*
 * Turns input-script text into window messages filed under the frame they belong to. Parse splits
 * the text into lines and words, reads the first word as the frame and hands the rest to
 * ParseScriptedEvent, which builds one message. The first bad line ends the parse, with the events
 * before it already stored in byFrame.
 */
#include "tools/scripted/ScriptedInput.h"

#include <sstream>

#include "platform/VirtualKeys.h"

namespace {
// The whole word has to be a number: "12x" stops stol after two of its three characters and fails,
// and a value too large for a long throws and fails too.
bool ParseInt(const std::string& text, long& out) {
  try {
    size_t used = 0;
    out = std::stol(text, &used, 10);
    return used == text.size();
  } catch (...) {
    return false;
  }
}
}  // namespace

bool ParseScriptedEvent(const std::vector<std::string>& w, WindowMessage& out, std::string& error) {
  using K = WindowMessageKind;
  static const std::map<std::string, K> plain = {
      {"ldown", K::LButtonDown}, {"lup", K::LButtonUp}, {"rdown", K::RButtonDown},
      {"rup", K::RButtonUp},     {"mdown", K::MButtonDown}, {"mup", K::MButtonUp}};
  if (w.empty()) {
    error = "missing event";
    return false;
  }
  const std::string& verb = w[0];
  out = WindowMessage{};
  // The size test refuses extra words, so "ldown 5" falls through to the error at the end.
  if (auto it = plain.find(verb); it != plain.end() && w.size() == 1) {
    out.kind = it->second;
    return true;
  }
  if ((verb == "activate" || verb == "deactivate") && w.size() == 1) {
    out.kind = K::Activate;
    out.wParam = verb == "activate" ? 1 : 0;
    return true;
  }
  if ((verb == "down" || verb == "up") && w.size() == 2) {
    const int vk = VirtualKeyFromName(w[1]);
    if (vk < 0 || vk > 255) {
      error = "unknown key '" + w[1] + "'";
      return false;
    }
    out.kind = verb == "down" ? K::KeyDown : K::KeyUp;
    out.wParam = static_cast<uint64_t>(vk);
    return true;
  }
  long x = 0, y = 0;
  if (verb == "move" && w.size() == 3 && ParseInt(w[1], x) && ParseInt(w[2], y)) {
    out.kind = K::MouseMove;
    out.lParam = MakeMouseLParam(static_cast<int>(x), static_cast<int>(y));
    return true;
  }
  error = "bad event '" + verb + "'";
  return false;
}

bool ScriptedInput::Parse(const std::string& text, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(lines, line)) {
    ++lineNo;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty() || w[0][0] == '#') continue;
    long frame = 0;
    WindowMessage msg;
    std::string why;
    if (!ParseInt(w[0], frame) || frame < 0) {
      why = "bad frame number '" + w[0] + "'";
    } else {
      w.erase(w.begin());
      if (ParseScriptedEvent(w, msg, why)) {
        // Events of one frame keep their order in the text, while the frames themselves may be
        // listed in any order.
        byFrame[frame].push_back(msg);
        continue;
      }
    }
    error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  }
  return true;
}
