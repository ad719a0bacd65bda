#pragma once
#include "engine/Component.h"

// Runs the finisher handlers of the player's slashes.
class PlayerFinisherBehaviour : public Component<PlayerFinisherBehaviour> {};
