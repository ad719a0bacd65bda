#include "ai/BossTakeHitBehaviour.h"

int RegisterBossTakeHitBehaviourProperties() {
  RegisterBlockFlags("BossTakeHitBehaviour");
  return 0;
}

namespace {
const int registered = RegisterBossTakeHitBehaviourProperties();
}
