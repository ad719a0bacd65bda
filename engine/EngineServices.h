#pragma once
#include <string>

#include "platform/WindowMessage.h"

class PluginSystem;

// The engine's wiring to its services, kept in one place so a new service is
// one line here: which singletons exist before the first state, the plugin
// update order, and the calls the frame and shut-down make on services that
// are not plugins.
namespace EngineServices {

void RegisterComponentsAndTags();   // component creators and object tags
void ConstructSingletons();         // before the renderer, in a fixed order
void CreateFirstState();            // "GameState" in the editor, else "SplashState"
void CreateInputBlock();
void BuildPluginList(PluginSystem& plugins);  // the whole program's update order
void ForwardInputMessage(const WindowMessage& msg);
void ReleaseHeldKeys();             // window deactivated
void UpdateAudio(float dt);
void ProcessTypedEvents();
void ShutdownStates();
void ReleaseAudio();

// Every service and setting as at start-up (the property registry, filled
// during static initialisation, stays): the states first (their objects
// still reach the systems), then the object model, the systems, and the
// platform's queues, bars and clock. For runs that share one process.
void ResetServices();

// "Main [Sub ...]" for traces; empty while there is no state.
std::string DescribeStates();

}  // namespace EngineServices
