#pragma once
#include "engine/AIComponent.h"

// Keeps a level-wide particle effect at the top of the view.
class LevelParticleControlComponent : public AIComponent {};
