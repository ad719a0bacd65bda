#pragma once
#include <vector>

#include "engine/Plugin.h"
#include "platform/StopRequest.h"

// The ordered list of plugins that the engine updates each frame. It does not
// own them: every plugin is a function-static singleton.
class PluginSystem {
 public:
  virtual ~PluginSystem() = default;
  void Add(Plugin* plugin) { plugins.push_back(plugin); }
  // A stop request ends the frame's updates early: the shutdown follows.
  void UpdateAll(float dt) {
    for (Plugin* plugin : plugins) {
      if (StopRequest::Pending()) return;
      plugin->Update(dt);
    }
  }

  std::vector<Plugin*> plugins;
};
