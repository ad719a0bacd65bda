/*
 * Shows one picture at a time while the owner's sprite plays "idle2". Update hides them all first
 * and then picks one by the time spent open; TutorialSignComponent::Initialize fills the list.
 */
#include "gameplay/TutorialMultiSignComponent.h"

#include <cmath>
#include <cstddef>

#include "engine/AIManager.h"
#include "engine/GameObject.h"
#include "engine/PropertyRegistration.h"
#include "render/AnimationSpriteCom.h"
#include "render/SpriteComponent.h"

TutorialMultiSignComponent::~TutorialMultiSignComponent() = default;

void TutorialMultiSignComponent::Initialize() {
  AIManager::Instance().Add(this);
  openTime = 0.0f;
}

void TutorialMultiSignComponent::Update(float dt) {
  for (SpriteComponent* picture : pictures) picture->visible = false;
  if (!owner) return;
  auto* sign = owner->GetComponent<AnimationSpriteCom>();
  if (!sign || sign->GetPlayLabel() != "idle2") return;
  // The time is not reset on closing, so a reopened sign goes on from the picture it had reached.
  openTime += dt;
  if (pictures.empty()) return;
  // A zero or negative interval would divide into nothing: the first picture stays.
  std::size_t k = 0;
  // With an interval of 2 and 5 seconds open, floor(2.5) is 2; two pictures wrap that to index 0.
  if (interval > 0.0f) k = static_cast<std::size_t>(std::floor(openTime / interval)) % pictures.size();
  pictures[k]->visible = true;
  pictures[k]->alpha = 1.0f;
}

int RegisterTutorialMultiSignComponentProperties() {
  RegisterFieldProperty("TutorialMultiSignComponent", "Interval", &TutorialMultiSignComponent::interval);
  return 0;
}

namespace {
const int registered = RegisterTutorialMultiSignComponentProperties();
}
