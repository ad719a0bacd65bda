#include "gameplay/TakeHitBehaviour.h"
