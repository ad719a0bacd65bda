#pragma once
#include "flow/BaseState.h"

// Marks the states shown over another state (the pause menu, the victory
// screen and the menu overlays).
class SubState : public BaseState {};
