/*
 * Pins its owner to the view by recomputing the position from the camera matrix every frame.
 */
#include "gameplay/LevelParticleControlComponent.h"

#include "engine/AIManager.h"
#include "engine/GameObject.h"
#include "engine/Global.h"
#include "render/ConePS.h"

LevelParticleControlComponent::~LevelParticleControlComponent() = default;

void LevelParticleControlComponent::Initialize() {
  AIManager::Instance().Add(this);
  particles = owner ? owner->GetComponent<ConePS>() : nullptr;
}

void LevelParticleControlComponent::Update(float) {
  if (!owner) return;
  // The matrix holds the camera's shift negated: with -500 and -200 in it and a height of 720, the
  // emitter goes to (500, 560).
  owner->SetPositionX(-Global::camMatrix[3]);
  owner->SetPositionY(static_cast<float>(Global::gameHeight) / 2.0f - Global::camMatrix[7]);
}
