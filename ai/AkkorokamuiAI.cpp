#include "ai/AkkorokamuiAI.h"

#include "engine/PropertyRegistration.h"

AkkorokamuiAI::~AkkorokamuiAI() = default;

int RegisterAkkorokamuiAIProperties() {
  RegisterFieldProperty("AkkorokamuiAI", "NearTransitStartY", &AkkorokamuiAI::nearTransitStartY);
  RegisterFieldProperty("AkkorokamuiAI", "NearTransitEndY", &AkkorokamuiAI::nearTransitEndY);
  RegisterFieldProperty("AkkorokamuiAI", "FarTransitStartY", &AkkorokamuiAI::farTransitStartY);
  RegisterFieldProperty("AkkorokamuiAI", "FarTransitEndY", &AkkorokamuiAI::farTransitEndY);
  RegisterFieldProperty("AkkorokamuiAI", "TransitSpeed", &AkkorokamuiAI::transitSpeed);
  RegisterFieldProperty("AkkorokamuiAI", "TentacleStartY", &AkkorokamuiAI::tentacleStartY);
  RegisterFieldProperty("AkkorokamuiAI", "TentacleEndY", &AkkorokamuiAI::tentacleEndY);
  RegisterFieldProperty("AkkorokamuiAI", "TentacleSpeed", &AkkorokamuiAI::tentacleSpeed);
  RegisterFieldProperty("AkkorokamuiAI", "TentacleHP1", &AkkorokamuiAI::tentacleHP1);
  RegisterFieldProperty("AkkorokamuiAI", "TentacleHP2", &AkkorokamuiAI::tentacleHP2);
  RegisterFieldProperty("AkkorokamuiAI", "TentacleHP3", &AkkorokamuiAI::tentacleHP3);
  RegisterFieldProperty("AkkorokamuiAI", "MainBodyHP", &AkkorokamuiAI::mainBodyHP);
  return 0;
}

namespace {
const int registered = RegisterAkkorokamuiAIProperties();
}
