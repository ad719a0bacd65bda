#pragma once
#include <string>
#include <vector>

#include "engine/Singleton.h"

// Collects what happened during a frame (sounds and music started) for the
// scripted runner's trace. Records nothing unless enabled.
class FrameTrace : public Singleton<FrameTrace> {
 public:
  static FrameTrace& Instance();
  void Record(const std::string& line) {
    if (enabled) lines.push_back(line);
  }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(lines);
    return out;
  }

  bool enabled = false;

 private:
  friend class Singleton<FrameTrace>;
  std::vector<std::string> lines;
};
