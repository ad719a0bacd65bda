#include <cstdlib>
#include <cstring>
#include <iostream>

#include "app/GameWiring.h"
#include "tools/scripted/ScriptedRunner.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << ScriptedUsage();
      return 0;
    }
  }
  // Always headless: a window on a real display would take the desktop's
  // focus and input events, and the run would no longer follow its script.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  InstallGameWiring();
  return RunScripted(argc, argv);
}
