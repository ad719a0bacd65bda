#pragma once
#include "engine/AIComponent.h"

// The sea boss's aiming marker.
class AkkorokamuiAimAI : public AIComponent {};
