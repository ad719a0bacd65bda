#include "gameplay/LevelParticleControlComponent.h"
