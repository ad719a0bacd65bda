#include "app/GameWiring.h"
#include "tools/scripted/ScriptedRunner.h"

int main(int argc, char** argv) {
  InstallGameWiring();
  return RunScripted(argc, argv);
}
