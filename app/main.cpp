#include "app/GameWiring.h"
#include "engine/GameMain.h"

int main() {
  InstallGameWiring();
  return RunGame();
}
