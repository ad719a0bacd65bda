#include "gameplay/FireBallBehaviour.h"
