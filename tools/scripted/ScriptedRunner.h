#pragma once

class AutoPlayer;

// kiribane_scripted: runs the game from a data folder, frame by frame with a
// fixed frame time and scripted input. With --autoplay, `player` (or, when
// null, one of its own in the --autoplay-style) plays after the input file's
// events. Returns the process exit code.
int RunScripted(int argc, char** argv, AutoPlayer* player = nullptr);

// The usage line printed on bad arguments and for --help.
const char* ScriptedUsage();
