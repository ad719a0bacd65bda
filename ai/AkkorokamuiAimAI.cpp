#include "ai/AkkorokamuiAimAI.h"
