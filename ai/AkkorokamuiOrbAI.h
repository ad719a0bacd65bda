#pragma once
#include "engine/AIComponent.h"

// An orb thrown by the sea boss.
class AkkorokamuiOrbAI : public AIComponent {};
