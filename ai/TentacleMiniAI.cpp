#include "ai/TentacleMiniAI.h"

#include "engine/PropertyRegistration.h"

TentacleMiniAI::~TentacleMiniAI() = default;

int RegisterTentacleMiniAIProperties() {
  RegisterFieldProperty("TentacleMiniAI", "IdleCycles", &TentacleMiniAI::idleCycles);
  return 0;
}

namespace {
const int registered = RegisterTentacleMiniAIProperties();
}
