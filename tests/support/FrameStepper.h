#pragma once
#include <functional>
#include <vector>

class Plugin;

// One frame of the systems a rig chooses, run in the engine's own order
// whatever order the rig lists them in: the renderer's update (the sprites'
// animation ticks), then the state step, then the chosen plugins in the order
// of the engine's plugin list as the wiring builds it, then the typed event
// queues. A chosen plugin the engine does not update is a test failure.
struct FrameStepper {
  std::vector<Plugin*> plugins{};
  // The sprites' animation ticks, as the renderer's update makes them before
  // any plugin runs.
  std::function<void(float)> sprites{};
  // The part of the states' update a rig runs (the player's movement, the
  // score board), in the state manager's place: the first plugin.
  std::function<void(float)> states{};
  bool typedEvents = false;  // the typed event queues, drained after the plugins

  void Step(float dt) const;
};
