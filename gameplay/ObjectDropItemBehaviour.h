#pragma once
#include "engine/Component.h"

// Drops an item when its object is destroyed.
class ObjectDropItemBehaviour : public Component<ObjectDropItemBehaviour> {};
