#include "gameplay/ArrowBehaviour.h"
