#pragma once
#include "engine/AIComponent.h"

// Flies its object as an arrow.
class ArrowBehaviour : public AIComponent {};
