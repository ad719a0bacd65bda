#include "gameplay/SpawnTriggerComponent.h"
