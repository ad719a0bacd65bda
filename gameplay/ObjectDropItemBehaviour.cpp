#include "gameplay/ObjectDropItemBehaviour.h"
