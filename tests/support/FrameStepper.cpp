/*
 * Advances a test rig by one frame, using a freshly built engine plugin list both to check the
 * rig's choice and to order its updates.
 */
#include "tests/support/FrameStepper.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/EngineServices.h"
#include "engine/EventDispatcher.h"
#include "engine/PluginSystem.h"

void FrameStepper::Step(float dt) const {
  // Built each frame: the services are made again for every test.
  PluginSystem engine;
  EngineServices::BuildPluginList(engine);
  const auto inEngine = [&](const Plugin* p) {
    return std::find(engine.plugins.begin(), engine.plugins.end(), p) != engine.plugins.end();
  };
  // The failure is not fatal: the frame still runs, but a plugin missing from the engine's list is
  // never updated.
  for (const Plugin* chosen : plugins)
    if (!inEngine(chosen)) ADD_FAILURE() << "a rig steps a plugin the engine's frame does not update";

  if (sprites) sprites(dt);
  if (states) states(dt);
  for (Plugin* plugin : engine.plugins)
    if (std::find(plugins.begin(), plugins.end(), plugin) != plugins.end()) plugin->Update(dt);
  if (typedEvents) EventDispatcher::Instance().ProcessQueues();
}
