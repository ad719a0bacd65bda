// The two hidden debug bars: the registered globals and the profile counters.
#include "render/GLRenderSystem.h"

#include <string>

#include "engine/Global.h"
#include "platform/DebugBars.h"

// Builds both bars once their library is initialised: the globals bar takes the address of each
// registered variable for reading and writing, the performance bar shows each counter read-only,
// and both start iconified and hidden.
void GLRenderSystem::CreateDebugBars() {
  DebugBars::Init();
  DebugBars::WindowSize(static_cast<int>(Global::gameWidth), static_cast<int>(Global::gameHeight));
  globalsBar = DebugBars::NewBar("Globals");
  RegisterGlobals();
  for (const GlobalVariable& v : Global::registeredVariables) {
    DebugBars::AddVarRW(globalsBar, v.name, v.twType, v.address, "label='" + v.name + "'");
  }
  // The signed cast keeps a game width below 200 as a negative position; a width of 1280 gives
  // 1080.
  DebugBars::Define(" Globals position='" + std::to_string(static_cast<int64_t>(Global::gameWidth) - 200) + " 0'");
  DebugBars::Define(" Globals iconified=true ");
  performanceBar = DebugBars::NewBar("Performance");
  DebugBars::Define(" Performance position='0 100'");
  DebugBars::Define(" Performance iconified=true ");
  for (const ProfileCounter& c : Global::profileCounters) {
    DebugBars::AddVarRO(performanceBar, c.name, DebugBars::TYPE_FLOAT, c.value, "");
  }
  // One 18-unit row per counter plus one more: 10 counters give a height of 198.
  DebugBars::Define(" Performance size='200 " + std::to_string(18 * Global::profileCounters.size() + 18) + "'");
  DebugBars::Define(" Globals visible=false ");
  DebugBars::Define(" Performance visible=false ");
  DebugBars::Define(" TW_HELP visible=false ");
}
