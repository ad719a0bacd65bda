#pragma once
#include "engine/AIComponent.h"

// The sea boss's launch attack.
class AkkorokamuiLaunchAI : public AIComponent {};
