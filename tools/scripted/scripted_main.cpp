#include "tools/scripted/ScriptedRunner.h"

int main(int argc, char** argv) { return RunScripted(argc, argv); }
