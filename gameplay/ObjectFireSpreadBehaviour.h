#pragma once
#include "engine/Component.h"

// Lets fire spread from its object to others.
class ObjectFireSpreadBehaviour : public Component<ObjectFireSpreadBehaviour> {};
