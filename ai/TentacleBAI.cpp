#include "ai/TentacleBAI.h"

#include "engine/PropertyRegistration.h"

TentacleBAI::~TentacleBAI() = default;

int RegisterTentacleBAIProperties() {
  RegisterFieldProperty("TentacleBAI", "IdleCycles", &TentacleBAI::idleCycles);
  return 0;
}

namespace {
const int registered = RegisterTentacleBAIProperties();
}
