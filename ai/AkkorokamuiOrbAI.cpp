#include "ai/AkkorokamuiOrbAI.h"
