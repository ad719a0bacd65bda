/*
 * Moves a pending target into the possessed state when its timer fires: it plays the target's
 * possess animation and, if the target has a WanyudoAI, switches that AI's state.
 */
#include "gameplay/PlayerPossessBehaviour.h"

#include "ai/WanyudoAI.h"
#include "engine/AIComponent.h"
#include "engine/GameObject.h"
#include "engine/PropertyRegistration.h"
#include "engine/TimerManager.h"
#include "render/AnimationSpriteCom.h"

// Drops the timer, whose callback points at this object.
PlayerPossessBehaviour::~PlayerPossessBehaviour() { TimerManager::Instance().RemoveOwner(this); }

void PlayerPossessBehaviour::Initialize() {
  possessTimer = TimerManager::Instance().AddTimer<PlayerPossessBehaviour>(
      this, &PlayerPossessBehaviour::OnPossessTimer, duration, 1);
}

void PlayerPossessBehaviour::OnPossessTimer() {
  // The move happens even when nothing is pending, so a firing without a target also clears the
  // last possessed one.
  possessedTarget = pendingTarget;
  pendingTarget = nullptr;
  if (!possessedTarget) return;
  if (auto* sprite = possessedTarget->GetComponent<AnimationSpriteCom>()) sprite->Play("possess", false, true);
  if (auto* wanyudo = possessedTarget->GetComponent<WanyudoAI>()) wanyudo->state = AI_POSSESSED;
}

int RegisterPlayerPossessBehaviourProperties() {
  RegisterFieldProperty("PlayerPossessBehaviour", "IndicatorScale", &PlayerPossessBehaviour::indicatorScale);
  RegisterFieldProperty("PlayerPossessBehaviour", "Duration", &PlayerPossessBehaviour::duration);
  return 0;
}

namespace {
const int registered = RegisterPlayerPossessBehaviourProperties();
}
