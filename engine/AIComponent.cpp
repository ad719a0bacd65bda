#include "engine/AIComponent.h"

#include "engine/AIManager.h"

void AIComponent::Shutdown() {
  AIManager& manager = AIManager::Instance();
  // Only a member still counts: shutting down twice must not count twice.
  if (ambushMember) {
    --manager.remaining;
    ambushMember = false;
  }
  manager.Remove(this);
}
