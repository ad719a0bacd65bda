#pragma once

// kiribane_scripted: runs the game from a data folder, frame by frame with a
// fixed frame time and scripted input. Returns the process exit code.
int RunScripted(int argc, char** argv);
