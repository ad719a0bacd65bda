#include "ai/TentacleMiniAI.h"

#include "engine/PropertyRegistration.h"

int RegisterTentacleMiniAIProperties() {
  RegisterFieldProperty("TentacleMiniAI", "IdleCycles", &TentacleMiniAI::idleCycles);
  return 0;
}

namespace {
const int registered = RegisterTentacleMiniAIProperties();
}
