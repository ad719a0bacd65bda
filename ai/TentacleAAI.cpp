#include "ai/TentacleAAI.h"

#include "engine/PropertyRegistration.h"

int RegisterTentacleAAIProperties() {
  RegisterFieldProperty("TentacleAAI", "IdleCycles", &TentacleAAI::idleCycles);
  return 0;
}

namespace {
const int registered = RegisterTentacleAAIProperties();
}
