#include "ai/BossTakeHitBehaviour.h"

#include <cmath>
#include <string>

#include "engine/AudioManager.h"
#include "engine/GameObject.h"
#include "engine/Global.h"
#include "engine/Logger.h"
#include "engine/ObjectTag.h"
#include "engine/Random.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/SlashStatComponent.h"
#include "physics/ColliderComponent.h"
#include "physics/LineSegment.h"

BossTakeHitBehaviour::~BossTakeHitBehaviour() = default;

void BossTakeHitBehaviour::Deserialize(const rapidjson::Value& data, int& index) {
  DeserializeProperties(data, index);
  messageHandlers[MESSAGE_COLLISION] = [this](GameObject* other) { OnCollide(other); };
}

void BossTakeHitBehaviour::OnCollide(GameObject* other) {
  GameObject* self = GetOwner();
  auto* stats = self ? self->GetComponent<BaseStatComponent>() : nullptr;
  if (!stats || !other) return;
  // The body's own hit points do not gate the pool: the boss controller
  // refills the pool, and a fight must stay winnable however many slashes
  // the body has taken.
  if (other->tag == ObjectTag::Player || other->tag != ObjectTag::PlayerSlash) return;
  const auto* collider = other->GetComponent<ColliderComponent>();
  const Shape* first = collider && !collider->shapes.empty() ? collider->shapes.front() : nullptr;
  if (!first || first->type != SHAPE_LINE) return;
  const float angle = std::fabs(static_cast<const LineSegment*>(first)->angle);
  const auto* slash = other->GetComponent<SlashStatComponent>();
  if (!slash) return;
  if (IsBlocking(slash->direction) || IsBlockedBySide(angle)) {
    Block(angle);
    return;
  }
  if (Global::bossMainBodyHP > 0) {
    --Global::bossMainBodyHP;
    KB_LOG(LOG_DEBUG, "BOSS HP : " << Global::bossMainBodyHP);
  }
  AudioManager::Instance().PlaySound("Resources/Audio/SLASH_0" + std::to_string(RandomRange(1, 3)) + ".wav", 0.2f);
  if (stats->hitpoint > 0) {
    OnHit(other);
  } else {
    // The feedback of a hit, on a body whose own points ran out.
    PlayHitEffect(static_cast<const LineSegment*>(first)->angle);
  }
}

int RegisterBossTakeHitBehaviourProperties() {
  RegisterBlockFlags("BossTakeHitBehaviour");
  return 0;
}

namespace {
const int registered = RegisterBossTakeHitBehaviourProperties();
}
