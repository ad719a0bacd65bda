#pragma once

// The program: reads the settings, starts the engine, runs it to the end.
// Returns 0 after a normal run (a SIGINT or SIGTERM ends it like closing the
// window). When no visible window can be made, or after an escaped
// std::exception, it shows the fatal message box and returns 1.
int RunGame();
