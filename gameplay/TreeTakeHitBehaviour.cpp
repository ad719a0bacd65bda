#include "gameplay/TreeTakeHitBehaviour.h"
