#include "engine/GameMain.h"

#include <exception>

#include "engine/Engine.h"
#include "engine/Global.h"
#include "engine/StartupSettings.h"
#include "platform/Clock.h"
#include "platform/SystemDialogs.h"

int RunGame() {
  try {
    Global::timerFrequency = static_cast<float>(PerfFrequency());
    const StartupSettings settings = ReadStartupSettings();
    Engine& engine = Engine::Instance();
    engine.Init(settings.width, settings.height, settings.fullscreen);
    engine.Run();
    return 0;
  } catch (const std::exception& e) {
    ShowFatalMessageBox("An exception has occured!", e.what());
    return 1;
  }
}
