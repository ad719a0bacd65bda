/*
 * Puts a guard in front of the one-point slash damage of the base class. OnCollide checks the
 * slash, then asks IsBlocking about its eight-way direction and IsBlockedBySide about the side it
 * comes from. If either stops it, Block shows a spark and plays the block sound; otherwise a slash
 * sound plays and the inherited OnHit does the damage. The guard flags are registered as
 * properties through their getters and setters.
 */
#include "gameplay/TakeHitDirectionBehaviour.h"

#include <cmath>
#include <string>

#include "engine/AudioManager.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Logger.h"
#include "engine/ObjectTag.h"
#include "engine/PropertyRegistration.h"
#include "engine/Random.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/SlashStatComponent.h"
#include "physics/ColliderComponent.h"
#include "physics/LineSegment.h"
#include "render/AnimationSpriteCom.h"

namespace {
constexpr float kSideFreeCone = 15.0f;  // degrees around vertical
}  // namespace

TakeHitDirectionBehaviour::TakeHitDirectionBehaviour() {
  // Without object lists in the factory the effect is left to Initialize, which makes it only
  // while the pointer is still null.
  if (!GameObjectFactory::Instance().objectLists.empty()) MakeBlockEffect();
}

TakeHitDirectionBehaviour::~TakeHitDirectionBehaviour() = default;

void TakeHitDirectionBehaviour::MakeBlockEffect() {
  blockEffect = CreateEffectObject("Prefab/block_effect.json", &blockEffectSprite);
}

void TakeHitDirectionBehaviour::Initialize() {
  if (!blockEffect) MakeBlockEffect();
  // The base makes the flash and the splatter that the inherited OnHit plays for an unblocked
  // slash.
  TakeHitBehaviour::Initialize();
}

void TakeHitDirectionBehaviour::Deserialize(const rapidjson::Value& data, int& index) {
  // The properties are read directly instead of through the base Deserialize, which would install
  // OnHit as the collision handler. The handler set here must be the one in place, or slashes
  // would skip the guard.
  DeserializeProperties(data, index);
  messageHandlers[MESSAGE_COLLISION] = [this](GameObject* other) { OnCollide(other); };
}

void TakeHitDirectionBehaviour::OnCollide(GameObject* other) {
  GameObject* self = GetOwner();
  auto* stats = self ? self->GetComponent<BaseStatComponent>() : nullptr;
  if (!stats || !other) return;
  if (other->tag == ObjectTag::Player || stats->hitpoint <= 0 || other->tag != ObjectTag::PlayerSlash) return;
  const auto* collider = other->GetComponent<ColliderComponent>();
  const Shape* first = collider && !collider->shapes.empty() ? collider->shapes.front() : nullptr;
  if (!first || first->type != SHAPE_LINE) return;
  const auto* line = static_cast<const LineSegment*>(first);
  const auto* slash = other->GetComponent<SlashStatComponent>();
  if (!slash) return;
  // Dropping the sign folds rising and falling strokes together: 30 and -30 both become 30, and
  // only left or right remains for the side test.
  const float a = std::fabs(line->angle);
  if (IsBlocking(slash->direction) || IsBlockedBySide(a)) {
    Block(a);
    return;
  }
  AudioManager::Instance().PlaySound("Resources/Audio/SLASH_0" + std::to_string(RandomRange(1, 3)) + ".wav", 0.2f);
  // The tests OnHit repeats have all passed by now, because an invulnerable owner was already
  // turned away by IsBlocking.
  OnHit(other);
}

bool TakeHitDirectionBehaviour::IsBlocking(int direction) const {
  const bool diagonal = direction == 1 || direction == 3 || direction == 5 || direction == 7;
  const bool horizontal = direction == 0 || direction == 4;
  if (direction == 2 && blockDown) KB_LOG(LOG_DEBUG, "Blocking btm");
  if (direction == 6 && blockUp) KB_LOG(LOG_DEBUG, "Blocking top");
  if (diagonal && blockDiagonal) KB_LOG(LOG_DEBUG, "Blocking diagonal");
  if (horizontal && blockHorizontal) KB_LOG(LOG_DEBUG, "Blocking horizontal");
  const GameObject* self = GetOwner();
  const auto* stats = self ? self->GetComponent<BaseStatComponent>() : nullptr;
  // Invulnerability blocks every direction before the flags are asked. The log lines above report
  // flags only, so such a block can happen without one.
  if (stats && stats->invulnerable) return true;
  if (horizontal) return blockHorizontal;
  // The flag names the guarded side, not the way the stroke travels: an upward stroke starts below
  // and meets blockDown, a downward one meets blockUp.
  if (direction == 2) return blockDown;
  if (direction == 6) return blockUp;
  if (diagonal) return blockDiagonal;
  return false;
}

bool TakeHitDirectionBehaviour::IsBlockedBySide(float angle) const {
  // Steep strokes from 75 to 105 degrees, both included, pass on either side.
  if (std::fabs(angle - 90.0f) <= kSideFreeCone) return false;
  // Below 90 the stroke moves right, coming from the left of the owner.
  return blockRight != flipped ? angle > 90.0f : angle < 90.0f;
}

void TakeHitDirectionBehaviour::Block(float angle) {
  GameObject* self = GetOwner();
  if (!self) return;
  // The spark moves a sixth of the width toward the side the stroke came from: at scale 120, an
  // angle of 45 puts it 20 units left of the centre. Exactly 90 counts as the right side.
  float offset = self->GetScale().x / 6.0f;
  if (angle < 90.0f) offset = -offset;
  const Vector2D at = self->GetPosition();
  if (blockEffect) blockEffect->SetPosition(Vector2D(at.x + offset, at.y));
  if (blockEffectSprite) {
    blockEffectSprite->visible = true;
    blockEffectSprite->Play("spark", true, true);
    blockEffectSprite->SetFlip(angle < 90.0f);
  }
  AudioManager::Instance().PlaySound("Resources/Audio/SLASHBLOCK.wav", 0.2f);
}

void RegisterBlockFlags(const std::string& key) {
  using T = TakeHitDirectionBehaviour;
  // The inner lambdas copy the member pointers because they are kept after this call returns; key
  // is used only during it.
  const auto flag = [&key](const char* name, bool (T::*get)() const, void (T::*set)(bool)) {
    RegisterProperty<T>(
        key, PROPERTY_BOOL, name, [get](T& t) { return ToString((t.*get)()); },
        [set](T& t, const std::string& text) { (t.*set)(FromString<bool>(text)); });
  };
  flag("BlockUp", &T::GetBlockUp, &T::SetBlockUp);
  flag("BlockDown", &T::GetBlockDown, &T::SetBlockDown);
  flag("BlockDiagonal", &T::GetBlockDiagonal, &T::SetBlockDiagonal);
  flag("BlockHorizontal", &T::GetBlockHorizontal, &T::SetBlockHorizontal);
  flag("BlockRight", &T::GetBlockRight, &T::SetBlockRight);
}

int RegisterTakeHitDirectionBehaviourProperties() {
  RegisterBlockFlags("TakeHitDirectionBehaviour");
  return 0;
}

namespace {
// Registers the flags during static initialisation.
const int registered = RegisterTakeHitDirectionBehaviourProperties();
}
