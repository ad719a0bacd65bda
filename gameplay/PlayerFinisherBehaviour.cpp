#include "gameplay/PlayerFinisherBehaviour.h"
