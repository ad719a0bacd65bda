#pragma once
#include "engine/Component.h"

// A tree that is felled by slashes.
class TreeTakeHitBehaviour : public Component<TreeTakeHitBehaviour> {};
