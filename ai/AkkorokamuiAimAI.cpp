/*
 * Turns a collision with an orb of equal key into that orb's explosion and the marker's own
 * destruction.
 */
#include "ai/AkkorokamuiAimAI.h"

#include "ai/AkkorokamuiOrbAI.h"
#include "engine/AIManager.h"
#include "engine/CleanupSystem.h"
#include "engine/GameObject.h"

AkkorokamuiAimAI::~AkkorokamuiAimAI() = default;

void AkkorokamuiAimAI::Initialize() {
  AIManager::Instance().Add(this);
  messageHandlers[MESSAGE_COLLISION] = [this](GameObject* other) { OnCollide(other); };
}

void AkkorokamuiAimAI::OnCollide(GameObject* other) {
  // Once triggered, later collisions are ignored, so a marker spends itself on at most one orb.
  if (triggered || !other) return;
  auto* orb = other->GetComponent<AkkorokamuiOrbAI>();
  if (!orb || orb->key != key) return;
  orb->Explode();
  CleanupSystem::Instance().Destroy(owner);
  triggered = true;
}
