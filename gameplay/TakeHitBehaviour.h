#pragma once
#include "engine/Component.h"

// Turns a slash that hits its object into damage.
class TakeHitBehaviour : public Component<TakeHitBehaviour> {};
