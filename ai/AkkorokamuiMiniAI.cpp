#include "ai/AkkorokamuiMiniAI.h"

#include "engine/PropertyRegistration.h"

AkkorokamuiMiniAI::~AkkorokamuiMiniAI() = default;

int RegisterAkkorokamuiMiniAIProperties() {
  RegisterFieldProperty("AkkorokamuiMiniAI", "MinY", &AkkorokamuiMiniAI::minY);
  RegisterFieldProperty("AkkorokamuiMiniAI", "MaxY", &AkkorokamuiMiniAI::maxY);
  return 0;
}

namespace {
const int registered = RegisterAkkorokamuiMiniAIProperties();
}
