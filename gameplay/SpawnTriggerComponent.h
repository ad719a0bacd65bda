#pragma once
#include "engine/Component.h"

// An area that spawns enemies and starts ambushes when the player enters it.
class SpawnTriggerComponent : public Component<SpawnTriggerComponent> {};
