#pragma once
#include "engine/AIComponent.h"

// Flies its object as a fireball.
class FireBallBehaviour : public AIComponent {};
