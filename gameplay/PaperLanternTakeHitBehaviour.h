#pragma once
#include "engine/Component.h"

// A hanging paper lantern that falls when its string is cut.
class PaperLanternTakeHitBehaviour : public Component<PaperLanternTakeHitBehaviour> {};
