#include "ai/BossTakeHitBehaviour.h"

BossTakeHitBehaviour::~BossTakeHitBehaviour() = default;

int RegisterBossTakeHitBehaviourProperties() {
  RegisterBlockFlags("BossTakeHitBehaviour");
  return 0;
}

namespace {
const int registered = RegisterBossTakeHitBehaviourProperties();
}
