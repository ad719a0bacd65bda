#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/WindowMessage.h"

// The scripted runner's input file: one event a line, "<frame> <event>",
// delivered before that frame runs. Blank lines and lines starting with '#'
// are skipped.
struct ScriptedInput {
  std::map<long, std::vector<WindowMessage>> byFrame;

  // Parses the text; on a bad line returns false and sets `error` to a message
  // naming the line.
  bool Parse(const std::string& text, std::string& error);
};

// One event ("down A", "move 10 20", "ldown", "deactivate", ...) as a message.
bool ParseScriptedEvent(const std::vector<std::string>& words, WindowMessage& out, std::string& error);
