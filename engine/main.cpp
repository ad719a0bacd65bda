/*
 * Hands the whole run to RunGame and returns its exit code.
 */
#include "engine/GameMain.h"

int main() { return RunGame(); }
