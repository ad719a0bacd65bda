#include "ai/AkkorokamuiLaunchAI.h"
