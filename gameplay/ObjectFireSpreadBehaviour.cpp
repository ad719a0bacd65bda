#include "gameplay/ObjectFireSpreadBehaviour.h"
