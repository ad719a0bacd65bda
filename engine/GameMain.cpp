#include "engine/GameMain.h"

#include <exception>
#include <string>

#include "engine/Engine.h"
#include "engine/Global.h"
#include "engine/StartupSettings.h"
#include "platform/Clock.h"
#include "platform/PlatformWindow.h"
#include "platform/SystemDialogs.h"

int RunGame() {
  try {
    Engine::InstallStopSignals();
    Global::timerFrequency = static_cast<float>(PerfFrequency());
    const StartupSettings settings = ReadStartupSettings();
    Engine& engine = Engine::Instance();
    const bool made = engine.Init(settings.width, settings.height, settings.fullscreen, true);
    ReleaseDisplayProbe();  // the window, if made, holds video now
    // The display may be gone by the time the window is made, and SDL then
    // falls back to a driver that draws where nobody can see.
    const bool visible = made && VideoDriverIsVisible();
    if (!visible) {
      // Running on where nobody can see would leave a game no one can play or stop.
      const std::string why = made ? "the display was lost while the window was made; only the video driver \"" +
                                         VideoDriverName() + "\" was left"
                                   : engine.windowProblem;
      engine.Shutdown();
      ShowFatalMessageBox("Kiribane cannot start",
                          "The game window could not be shown: " + why + ".\nCheck \"width\", \"height\" and "
                          "\"fullscreen\" in Setting.json, and that a display is available.");
      return 1;
    }
    engine.Run();
    return 0;
  } catch (const std::exception& e) {
    ShowFatalMessageBox("An exception has occured!", e.what());
    return 1;
  }
}
