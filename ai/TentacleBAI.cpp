/*
 * Replaces the three-step pierce with a single attack animation whose end shakes the camera and
 * starts the recovery. The recovery's end and the idle counting are inherited.
 */
#include "ai/TentacleBAI.h"

#include "engine/AudioManager.h"
#include "engine/PropertyRegistration.h"
#include "render/CameraManager.h"
#include "render/ComplexSpriteComponent.h"

TentacleBAI::~TentacleBAI() = default;

void TentacleBAI::BindAttackCallbacks() { SetEnd(attackSheet, "attack", [this] { OnSmashEnd(); }); }

void TentacleBAI::StartAttack() {
  AudioManager::Instance().PlaySound("Resources/Audio/AKKOROANTICIPATE.wav", 0.6f);
  ShowSheet("attack", "attack", false);
  backInIdleLoop = false;
  // There is no drawback here, so touch hurts from the attack's first frame until OnSmashEnd.
  harmful = true;
}

void TentacleBAI::OnSmashEnd() {
  CameraManager::Instance().Shake(0.3f, 15.0f);
  AudioManager::Instance().PlaySound("Resources/Audio/TENTACLESMASH.wav", 0.75f);
  ShowSheet("recover", "recover", false);
  harmful = false;
}

int RegisterTentacleBAIProperties() {
  RegisterFieldProperty("TentacleBAI", "IdleCycles", &TentacleBAI::idleCycles);
  return 0;
}

namespace {
const int registered = RegisterTentacleBAIProperties();
}
