#include <string>
#include <vector>

#include "app/GameWiring.h"
#include "engine/GameMain.h"
#include "engine/StartupSettings.h"
#include "platform/DataFolder.h"
#include "platform/PlatformWindow.h"
#include "platform/SystemDialogs.h"

namespace {

// Files the start-up reads before anything is shown: when one is missing the
// program was started outside its data folder.
const std::vector<std::string> kStartupFiles = {"Setting.json", "ARIAL.TTF", "CHOWFUN.TTF", "Shaders/BasicVS.glsl"};

// Says once where the data were looked for and how to start the game, then
// lets the settings read give its own report before the program ends.
int ReportMissingData(const std::string& file) {
  std::string folder = DataFolder::Location();
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  ShowFatalMessageBox("Kiribane cannot start",
                      "No game data in " + folder + ": " + file +
                          " cannot be read. Start the game in its data folder: `cd game && ../build/kiribane` in "
                          "the source folder (or `make play`), or the installed `kiribane` launcher.");
  ReadStartupSettings();
  return 1;
}

}  // namespace

int main() {
  InstallGameWiring();
  const std::string missing = DataFolder::FirstUnreadable(kStartupFiles);
  if (!missing.empty()) return ReportMissingData(missing);
  PlatformWindow::SetIconFile("Resources/Icon.png");
  return RunGame();
}
