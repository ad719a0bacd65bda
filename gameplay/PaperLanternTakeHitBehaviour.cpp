#include "gameplay/PaperLanternTakeHitBehaviour.h"
