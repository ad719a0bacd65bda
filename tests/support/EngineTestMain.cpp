#include "tests/support/TestRun.h"

// The engine's own tests: no game installed.
int main(int argc, char** argv) { return RunAllTests(argc, argv); }
