#include "ai/TentacleAAI.h"

#include "engine/PropertyRegistration.h"

TentacleAAI::~TentacleAAI() = default;

int RegisterTentacleAAIProperties() {
  RegisterFieldProperty("TentacleAAI", "IdleCycles", &TentacleAAI::idleCycles);
  return 0;
}

namespace {
const int registered = RegisterTentacleAAIProperties();
}
