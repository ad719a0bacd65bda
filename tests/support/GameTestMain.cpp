#include "app/GameWiring.h"
#include "tests/support/TestRun.h"

// The game's tests: the engine with the game wired in, as the program starts.
int main(int argc, char** argv) {
  InstallGameWiring();
  return RunAllTests(argc, argv);
}
