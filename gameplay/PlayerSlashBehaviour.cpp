/*
 * Turns a mouse drag into a sword stroke. Begin takes a free record from a pool, Drag redraws the
 * preview, and Release places the stroke, starts the cooldown and fades the slash effect. A
 * polling timer watches that fade and, once alpha is low enough, arms the record's collider for
 * one collision pass; meanwhile the partner sprite goes through release, flight, attack and
 * fade-out by chained callbacks. In focus mode released strokes stay drawn and queued, and the end
 * of focus starts them together. Begin must come first, since phase and currentRecord gate the
 * other two calls.
 */
#include "gameplay/PlayerSlashBehaviour.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <typeinfo>

#include "engine/ObjectTag.h"
#include "engine/Random.h"
#include "engine/AudioManager.h"
#include "engine/EventDispatcher.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/Logger.h"
#include "engine/PropertyRegistration.h"
#include "engine/TimerManager.h"
#include "engine/TransformComponent.h"
#include "engine/TweenSystem.h"
#include "engine/TypedEvent.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/PlayerSlowTimeBehaviour.h"
#include "gameplay/SlashStatComponent.h"
#include "physics/ColliderComponent.h"
#include "physics/LineSegment.h"
#include "platform/DataFile.h"
#include "platform/PathResolver.h"
#include "render/AnimationSpriteCom.h"
#include "render/CameraManager.h"
#include "render/ConePS.h"
#include "render/SpriteComponent.h"

namespace {

constexpr float kPi = 3.1415927f;

// A stroke's start is stored with this translation added and turned back with the current one, so
// it keeps its place on the screen if the camera moves during the drag.
Vector2D CameraTranslation() { return Vector2D(Global::camMatrix.m[3], Global::camMatrix.m[7]); }
Vector2D ToCamera(Vector2D world) { return world + CameraTranslation(); }
Vector2D ToWorld(Vector2D camera) { return camera - CameraTranslation(); }

float LengthSquared(Vector2D v) { return v.x * v.x + v.y * v.y; }

float AngleDegrees(Vector2D from, Vector2D to) { return std::atan2(to.y - from.y, to.x - from.x) * 180.0f / kPi; }

bool HasSubstring(const std::string& text, const char* piece) { return text.find(piece) != std::string::npos; }

// Both fields must go: AcquireSlashRecord judges lines by visible and effects by alpha, so
// clearing just one could keep a record busy.
void HideSprite(SpriteComponent* sprite) {
  if (!sprite) return;
  sprite->visible = false;
  sprite->alpha = 0.0f;
}

void HideLines(const SlashRecord& record) {
  for (SpriteComponent* line : record.lines) HideSprite(line);
}

void ResetEffects(const SlashRecord& record) {
  for (AnimationSpriteCom* effect : record.effects) {
    if (!effect) continue;
    HideSprite(effect);
    effect->Play("idle", false, true);
  }
}

void HidePartner(const SlashRecord& record) {
  if (!record.partner) return;
  for (SpriteComponent* sprite : record.partner->GetSpriteComponents()) sprite->visible = false;
}

// Shows the entry of `style` with alpha 1 and hides the others.
void ShowLine(const SlashRecord& record, int style) {
  for (size_t i = 0; i < record.lines.size(); ++i) {
    SpriteComponent* line = record.lines[i];
    if (!line) continue;
    const bool shown = static_cast<int>(i) == style;
    line->visible = shown;
    line->alpha = shown ? 1.0f : 0.0f;
  }
}

template <typename T>
T* At(const std::vector<T*>& list, int index) {
  // A prefab may hold fewer sprites than there are styles or poses; the caller then gets null and
  // draws nothing.
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[index] : nullptr;
}

void PlaySwing() {
  AudioManager::Instance().PlaySound("Resources/Audio/BLADESWING_0" + std::to_string(GameRand() % 3 + 1) + ".wav",
                                     0.3f);
}

}  // namespace

PlayerSlashBehaviour::PlayerSlashBehaviour() { records.reserve(128); }

PlayerSlashBehaviour::~PlayerSlashBehaviour() {
  // The listener's lambda holds a bare this, so it has to be gone before the object is.
  if (focusListenerId >= 0) EventDispatcher::Instance().RemoveListener<bool>(focusListenerId);
  WriteLog();
}

void PlayerSlashBehaviour::Initialize() {
  TimerManager& timers = TimerManager::Instance();
  damagePollTimer = timers.AddTimer<PlayerSlashBehaviour>(this, &PlayerSlashBehaviour::PollDamage, 0.001f, 0);
  // No callback: Begin just asks whether this timer is still running. slashCD has to be set before
  // Initialize.
  cooldownTimer = timers.AddTimer<PlayerSlashBehaviour>(this, slashCD, 1);
  // A second Initialize replaces the listener instead of adding another, which would handle each
  // focus change twice.
  if (focusListenerId >= 0) EventDispatcher::Instance().RemoveListener<bool>(focusListenerId);
  focusListenerId = EventDispatcher::Instance().AddListener<bool>([this](const bool& on) { OnFocusChanged(on); },
                                                                  TypedEvent::FocusMode);
}

// Takes an angle from -180 to 180, and opposite directions share a style: 170 and -5 are
// horizontal, -80 lies within 15 degrees of -90 and is vertical, 45 is diagonal. The result is
// also the index into a record's lines and effects.
int PlayerSlashBehaviour::LineStyleOf(float angle) {
  if (std::fabs(angle) <= 15.0f || std::fabs(angle) >= 165.0f) return LINE_HORIZONTAL;
  if (std::fabs(angle - 90.0f) <= 15.0f || std::fabs(angle + 90.0f) <= 15.0f) return LINE_VERTICAL;
  return LINE_DIAGONAL;
}

int PlayerSlashBehaviour::PartnerPoseOf(float angle) {
  if (std::fabs(angle) <= 15.0f || std::fabs(angle) >= 165.0f) return POSE_HORIZONTAL;
  if (std::fabs(angle - 90.0f) <= 15.0f) return POSE_UP;
  if (std::fabs(angle + 90.0f) <= 15.0f) return POSE_DOWN;
  return POSE_DIAGONAL;
}

// Maps the angle to 0..360, then looks for the sector between two neighbouring bounds: -90 becomes
// 270, lies between 255 and 285, and returns 6. The sector numbers therefore have to match the
// SLASH_ constants.
int PlayerSlashBehaviour::ClassifyDirection(float angle) {
  if (angle < 0.0f) angle += 360.0f;
  static const float bounds[8] = {345.0f, 15.0f, 75.0f, 105.0f, 165.0f, 195.0f, 255.0f, 285.0f};
  // Sector 0 runs across zero from 345 to 15 and can't pass a simple range test, so the loop skips
  // it and the final return covers it. For i = 7 the upper bound wraps to bounds[0], 345.
  for (int i = 1; i < 8; ++i) {
    if (angle > bounds[i] && angle < bounds[(i + 1) % 8]) return i;
  }
  return SLASH_RIGHT;
}

// The pose is a position in the partner's sprite list, so the order of sprites in the prefab must
// follow the POSE_ values.
SpriteComponent* PlayerSlashBehaviour::PartnerSprite(const SlashRecord& record, int pose) const {
  if (!record.partner) return nullptr;
  return At(record.partner->GetSpriteComponents(), pose);
}

// Returns the first record with no visible line and no effect above alpha 0, or builds a new one.
// A queued focus stroke keeps its line visible, so the next stroke can't take its record. The
// result is an index because adding a record can move the others.
int PlayerSlashBehaviour::AcquireSlashRecord() {
  for (size_t i = 0; i < records.size(); ++i) {
    const SlashRecord& r = records[i];
    bool busy = false;
    for (const SpriteComponent* line : r.lines) busy = busy || (line && line->visible);
    for (const AnimationSpriteCom* effect : r.effects) busy = busy || (effect && effect->alpha > 0.0f);
    if (!busy) return static_cast<int>(i);
  }

  GameObjectFactory& factory = GameObjectFactory::Instance();
  SlashRecord record;
  GameObject* slash = factory.CreatePrefab(slashJSON);
  if (slash) {
    for (BaseComponent* component : slash->components) {
      // An animated sprite is also a SpriteComponent, so it must be tested first. The typeid
      // checks leave out further subclasses. Sprites are collected in their order on the prefab,
      // which must follow the LINE_ values.
      if (auto* effect = dynamic_cast<AnimationSpriteCom*>(component)) {
        if (typeid(*effect) == typeid(AnimationSpriteCom) && HasSubstring(effect->GetTexture(), "Slash_Effect")) {
          effect->afterEffect = true;
          record.effects.push_back(effect);
        }
      } else if (auto* sprite = dynamic_cast<SpriteComponent*>(component)) {
        if (typeid(*sprite) == typeid(SpriteComponent) && HasSubstring(sprite->GetTexture(), "SlashLine")) {
          sprite->afterEffect = true;
          record.lines.push_back(sprite);
        }
      }
    }
    record.collider = slash->GetComponent<ColliderComponent>();
  } else {
    KB_LOG(LOG_ERROR, "PlayerSlashBehaviour: slash prefab \"" << slashJSON << "\" could not be created");
  }

  record.partner = factory.CreatePrefab(rureridiJSON);
  if (record.partner) {
    record.partner->InitializeComponents();
  } else {
    KB_LOG(LOG_ERROR, "PlayerSlashBehaviour: partner prefab \"" << rureridiJSON << "\" could not be created");
  }
  record.slashStat = slash ? slash->GetComponent<SlashStatComponent>() : nullptr;
  if (record.partner) {
    std::weak_ptr<int> token = alive;
    for (SpriteComponent* sprite : record.partner->GetSpriteComponents()) {
      sprite->visible = false;
      auto* animated = dynamic_cast<AnimationSpriteCom*>(sprite);
      Animation* attack = animated ? animated->FindAnimation("attack") : nullptr;
      if (attack) {
        // The partner's animation keeps this lambda, perhaps longer than this component lives. The
        // weak token expires with alive, so it is tested before this is touched.
        attack->onEnd = [this, token, sprite] {
          if (!token.expired()) OnPartnerAttackEnd(sprite);
        };
      }
    }
  }
  if (slash) slash->InitializeComponents();
  HideLines(record);
  ResetEffects(record);
  records.push_back(std::move(record));
  return static_cast<int>(records.size()) - 1;
}

void PlayerSlashBehaviour::Begin(Vector2D mouse) {
  // A refused Begin leaves phase alone, so after a finished stroke the Drag and Release calls that
  // follow do nothing.
  if ((cooldownTimer && cooldownTimer->IsRunning()) || !allowed || Global::slashLocked) return;
  startPoint = ToCamera(mouse);
  phase = SLASH_PHASE_BEGUN;
  currentRecord = AcquireSlashRecord();
  SlashRecord& record = records[currentRecord];
  HideLines(record);
  ResetEffects(record);
  if (record.collider) record.collider->SetActive(false);
}

// Stretches the slash object over the stroke: from (0,0) to (300,400) it is centred at (150,200),
// scaled to 500 by slashThickness and turned by about 53 degrees. Without a collider, the first
// line sprite leads to the same object.
void PlayerSlashBehaviour::PlaceLine(SlashRecord& record, Vector2D start, Vector2D end, float angle) {
  GameObject* slash = record.collider ? record.collider->GetOwner() : nullptr;
  if (!slash && !record.lines.empty() && record.lines.front()) slash = record.lines.front()->GetOwner();
  if (!slash) return;
  slash->SetPosition(Vector2D((start.x + end.x) * 0.5f, (start.y + end.y) * 0.5f));
  slash->SetScale(Vector2D(std::sqrt(LengthSquared(end - start)), slashThickness));
  slash->SetAngle(angle);
}

// PlaceLine must run first, because the length is read back from the owner's x scale. For a stroke
// from (0,0) to (300,400), theta has cosine 0.6 and sine 0.8, so half is (150,200) and the ends
// lie that far either side of the centre.
void PlayerSlashBehaviour::PlaceSegments(SlashRecord& record, Vector2D mouse) {
  ColliderComponent* collider = record.collider;
  if (!collider || !collider->GetOwner()) return;
  const Vector2D start = ToWorld(startPoint);
  const float theta = std::atan2(mouse.y - start.y, mouse.x - start.x);
  const float length = collider->GetOwner()->GetScale().x;
  const Vector2D mid((start.x + mouse.x) * 0.5f, (start.y + mouse.y) * 0.5f);
  const Vector2D half(std::cos(theta) * length * 0.5f, std::sin(theta) * length * 0.5f);
  for (size_t i = 0; i < collider->shapes.size() && i < 2; ++i) {
    Shape* shape = collider->shapes[i];
    if (!shape || shape->type != SHAPE_LINE) continue;
    auto* segment = static_cast<LineSegment*>(shape);
    // The collision pass places the segment again from the owner's position,
    // its length and its angle, so all three describe the stroke.
    segment->center = mid + shape->offset + segment->centerOffset;
    segment->start = segment->center - half;
    segment->end = segment->center + half;
    segment->UpdateNormal();
    segment->length = length;
    segment->angle = theta * 180.0f / kPi;
  }
}

void PlayerSlashBehaviour::Drag(Vector2D mouse) {
  if (phase != SLASH_PHASE_BEGUN || currentRecord < 0 || static_cast<size_t>(currentRecord) >= records.size()) return;
  SlashRecord& record = records[currentRecord];
  endPoint = ToCamera(mouse);
  const Vector2D start = ToWorld(startPoint);
  if (minSlashDist * minSlashDist > LengthSquared(mouse - start)) return;

  record.angle = AngleDegrees(start, mouse);
  ShowLine(record, LineStyleOf(record.angle));
  ResetEffects(record);
  PlaceLine(record, start, mouse, record.angle);
  HidePartner(record);
  if (Global::slowDownTime) return;  // no partner while time stands still

  SpriteComponent* sprite = PartnerSprite(record, PartnerPoseOf(record.angle));
  if (!sprite) return;
  sprite->alpha = 1.0f;
  if (auto* animated = dynamic_cast<AnimationSpriteCom*>(sprite)) animated->Play("start", false, true);
  // The partner is placed in camera coordinates, so startPoint is used without ToWorld.
  record.partner->SetPositionX(startPoint.x);
  record.partner->SetPositionY(startPoint.y);
  sprite->visible = true;
  if (sprite->parentMatrix) sprite->SetFlip(endPoint.x - sprite->parentMatrix->m[3] > 0.0f);
}

void PlayerSlashBehaviour::CountStroke(int direction) {
  switch (direction) {
    case SLASH_UP:
      ++upCount;
      break;
    case SLASH_DOWN:
      ++downCount;
      break;
    case SLASH_RIGHT:
    case SLASH_LEFT:
      ++horizontalCount;
      break;
    default:
      ++diagonalCount;
      break;
  }
}

// Set anew for each stroke because the lambda copies the end point. Returns false when the sprite
// has no release animation; no flight or attack is then bound.
bool PlayerSlashBehaviour::BindReleaseEnd(SpriteComponent* sprite, Vector2D end) {
  auto* animated = dynamic_cast<AnimationSpriteCom*>(sprite);
  Animation* release = animated ? animated->FindAnimation("release") : nullptr;
  if (!release) return false;
  std::weak_ptr<int> token = alive;
  release->onEnd = [this, token, sprite, end] {
    if (!token.expired()) OnPartnerReleaseEnd(sprite, end);
  };
  return true;
}

// PollDamage reads the falling alpha, so this tween also times the damage. The ease-in keeps the
// effect bright at first, and visible is cleared after the same duration.
void PlayerSlashBehaviour::StartFade(AnimationSpriteCom* effect) {
  if (!effect) return;
  TweenSystem& tweens = TweenSystem::Instance();
  tweens.AddTween<float>(effect, &effect->alpha, EaseInCubic, nullptr, 0.0f, fadeDuration);
  tweens.AddTween<bool>(effect, &effect->visible, nullptr, false, fadeDuration);
}

void PlayerSlashBehaviour::Release(Vector2D mouse) {
  if (phase != SLASH_PHASE_BEGUN || currentRecord < 0 || static_cast<size_t>(currentRecord) >= records.size()) return;
  // Set before the length test, so a second Release without a new Begin is ignored.
  phase = SLASH_PHASE_RELEASED;
  SlashRecord& record = records[currentRecord];
  HideLines(record);
  endPoint = ToCamera(mouse);
  const Vector2D start = ToWorld(startPoint);
  if (minSlashDist * minSlashDist > LengthSquared(mouse - start)) {
    ResetEffects(record);
    HidePartner(record);
    return;
  }

  HidePartner(record);
  record.angle = AngleDegrees(start, mouse);
  PlaceLine(record, start, mouse, record.angle);
  const int direction = ClassifyDirection(record.angle);
  if (record.slashStat) record.slashStat->direction = direction;
  CountStroke(direction);
  // Kept per record, since by the end of focus the member endPoint may belong to a later stroke.
  record.endPoint = endPoint;
  const int style = LineStyleOf(record.angle);

  if (Global::slowDownTime) {
    // Focus mode: the stroke stays drawn and waits for the end of focus.
    PlaceSegments(record, mouse);
    ShowLine(record, style);
    PlayerSlowTimeBehaviour* focus = owner ? owner->GetComponent<PlayerSlowTimeBehaviour>() : nullptr;
    if (focus) focus->SpendFocusOrb();
    // An entry pairs the drawn line with its direction. This branch starts no cooldown, so strokes
    // can follow one another until the count reaches maxFocusSlash: with 3, the third release
    // blocks Begin, resets the count and hands the queue on.
    focusQueue.push_back(FocusQueueEntry{At(record.lines, style), direction});
    ++focusCount;
    if (focusCount >= maxFocusSlash) {
      allowed = false;
      focusCount = 0;
      if (focus) focus->TakeFocusQueue(focusQueue);
    }
    return;
  }

  PlaceSegments(record, mouse);
  SpriteComponent* partnerSprite = PartnerSprite(record, PartnerPoseOf(record.angle));
  if (partnerSprite) {
    partnerSprite->visible = true;
    partnerSprite->alpha = 1.0f;
  }
  AnimationSpriteCom* effect = At(record.effects, style);
  if (effect) {
    // Alpha has to be 1 before StartFade, which brings it down to 0. Until then it also keeps the
    // record busy.
    effect->visible = true;
    effect->alpha = 1.0f;
  }
  if (cooldownTimer) cooldownTimer->Start();
  if (damagePollTimer) damagePollTimer->Start();
  if (auto* animated = dynamic_cast<AnimationSpriteCom*>(partnerSprite)) {
    animated->Play("release", false, true);
    BindReleaseEnd(partnerSprite, record.endPoint);
  }
  StartFade(effect);
  PlaySwing();
}

void PlayerSlashBehaviour::OnPartnerReleaseEnd(SpriteComponent* sprite, Vector2D end) {
  if (!sprite || !sprite->transform) return;
  // Inverts the cubic fade 1 - p^3: this is how long alpha takes to fall from 1 to
  // dmgApplyAtAlpha. With fadeDuration 0.5 and a threshold of 0.488, cbrt(0.512) is 0.8 and the
  // flight lasts 0.4 s.
  const float t = fadeDuration * std::cbrt(1.0f - dmgApplyAtAlpha);
  Matrix4& matrix = sprite->transform->matrix;
  sprite->SetFlip(end.x - matrix.m[3] > 0.0f);
  TweenSystem& tweens = TweenSystem::Instance();
  std::weak_ptr<int> token = alive;
  // Just the x tween carries the arrival callback, so the attack starts once. Cubic easing on x
  // and quadratic on y bend the path where both change.
  tweens.AddTween<float>(
      sprite->transform, &matrix.m[3], EaseInCubic,
      [this, token, sprite] {
        if (!token.expired()) OnPartnerArrive(sprite);
      },
      end.x, t, this);
  tweens.AddTween<float>(sprite->transform, &matrix.m[7], EaseInQuad, nullptr, end.y, t);
}

void PlayerSlashBehaviour::OnPartnerArrive(SpriteComponent* sprite) {
  GameObject* partner = sprite ? sprite->GetOwner() : nullptr;
  if (!partner) return;
  if (ConePS* burst = partner->GetComponent<ConePS>()) {
    Matrix4 world;
    sprite->GetWorldMatrix(world);
    // The flight moved the sprite, not the partner object, so the burst needs the sprite's world
    // place, less the camera translation, as an offset from the object.
    const Vector2D at = Vector2D(world.m[3], world.m[7]) - CameraTranslation();
    burst->SetOffset(at - partner->GetPosition());
    burst->Play();
  }
  if (auto* animated = dynamic_cast<AnimationSpriteCom*>(sprite)) animated->Play("attack", false, true);
}

void PlayerSlashBehaviour::OnPartnerAttackEnd(SpriteComponent* sprite) {
  if (!sprite) return;
  TweenSystem::Instance().AddTween<float>(
      sprite, &sprite->alpha, EaseLinear, [sprite] { sprite->visible = false; }, 0.0f, rureridiFadeDuration);
}

// The visible test leaves out idle records, whose alpha of 0 would pass the threshold. Stopping
// the timer keeps the next tick from arming the same effect again, yet the loops run on, so
// strokes started together at the end of focus are armed in the same call.
void PlayerSlashBehaviour::PollDamage() {
  for (size_t i = 0; i < records.size(); ++i) {
    for (AnimationSpriteCom* effect : records[i].effects) {
      if (!effect || !effect->visible || dmgApplyAtAlpha < effect->alpha) continue;
      ArmCollider(static_cast<int>(i));
      effect->Play("slashDmg", false, true);
      if (damagePollTimer) damagePollTimer->Stop();
    }
  }
}

void PlayerSlashBehaviour::ArmCollider(int index) {
  if (index < 0 || static_cast<size_t>(index) >= records.size()) return;
  ColliderComponent* collider = records[index].collider;
  if (!collider) return;
  collider->SetActive(true);
  // Finishes in the tween update after the next collision pass, so the
  // collider takes part in exactly one pass. Driving the collider's own flag
  // (cleared by the disarm anyway) ties the tween to the slash object's life;
  // naming this component as owner ties it to ours.
  TweenSystem::Instance().AddTween<bool>(
      collider, &collider->active, [this, index] { DisarmCollider(index); }, false, 0.0f, this);
}

int PlayerSlashBehaviour::CountVulnerableEnemies(const std::vector<GameObject*>& contacts) {
  int n = 0;
  for (const GameObject* other : contacts) {
    if (!other || other->tag != ObjectTag::Enemy) continue;
    const BaseStatComponent* stats = other->GetComponent<BaseStatComponent>();
    if (stats && !stats->invulnerable) ++n;
  }
  return n;
}

void PlayerSlashBehaviour::DisarmCollider(int index) {
  if (index < 0 || static_cast<size_t>(index) >= records.size()) return;
  ColliderComponent* collider = records[index].collider;
  if (!collider) return;
  const int n = CountVulnerableEnemies(collider->GetContacts());
  // Shakes from six enemies up: 6 gives 3.5, while 5 gives exactly 3.0 and fails the strict test.
  if (n * 0.5f + 0.5f > 3.0f) CameraManager::Instance().Shake(0.3f, 3.0f);
  collider->SetActive(false);
}

// The start of focus needs no work. At its end a visible line is the mark of a waiting stroke, so
// it is read before HideLines clears it.
void PlayerSlashBehaviour::OnFocusChanged(bool on) {
  if (on) return;
  focusQueue.clear();
  for (SlashRecord& record : records) {
    bool queued = false;
    for (const SpriteComponent* line : record.lines) queued = queued || (line && line->visible);
    if (!queued) {
      ResetEffects(record);
      HidePartner(record);
      continue;
    }
    if (damagePollTimer) {
      damagePollTimer->Stop();
      damagePollTimer->Start();
    }
    HideLines(record);
    AnimationSpriteCom* effect = At(record.effects, LineStyleOf(record.angle));
    if (effect) {
      effect->visible = true;
      effect->alpha = 1.0f;
    }
    SpriteComponent* partnerSprite = PartnerSprite(record, PartnerPoseOf(record.angle));
    auto* animated = dynamic_cast<AnimationSpriteCom*>(partnerSprite);
    if (animated) animated->Play("release", false, true);
    if (!BindReleaseEnd(partnerSprite, record.endPoint)) KB_LOG(LOG_INFO, "FAIL??");
    StartFade(effect);
  }
  // Lifts the block that Release set at maxFocusSlash. One swing sound serves all the strokes.
  allowed = true;
  PlaySwing();
}

// Called by the destructor, so the counts cover this component's whole life. Without a path to
// write to, the log is skipped.
void PlayerSlashBehaviour::WriteLog() const {
  const std::optional<std::string> path = PathResolver::Instance().ResolveForWrite("Slash_Log.txt");
  if (!path) return;
  std::ostringstream out;
  out << "Up : " << upCount << '\n'
      << "Down : " << downCount << '\n'
      << "Diagonal : " << diagonalCount << '\n'
      << "Horizontal : " << horizontalCount << '\n';
  std::string reason;
  // Written as the level unloads: not held up by a busy disk.
  if (!DataFile::WriteReplacing(*path, out.str(), reason, DataFile::Sync::Unsynced))
    KB_LOG(LOG_ERROR, "Slash_Log.txt " << reason);
}

int RegisterPlayerSlashBehaviourProperties() {
  RegisterFieldProperty("PlayerSlashBehaviour", "SlashJSON", &PlayerSlashBehaviour::slashJSON);
  RegisterFieldProperty("PlayerSlashBehaviour", "MinSlashDist", &PlayerSlashBehaviour::minSlashDist);
  RegisterFieldProperty("PlayerSlashBehaviour", "SlashThickness", &PlayerSlashBehaviour::slashThickness);
  RegisterFieldProperty("PlayerSlashBehaviour", "FadeDuration", &PlayerSlashBehaviour::fadeDuration);
  RegisterFieldProperty("PlayerSlashBehaviour", "RureridiFadeDuration", &PlayerSlashBehaviour::rureridiFadeDuration);
  RegisterFieldProperty("PlayerSlashBehaviour", "DmgApplyAtAlpha", &PlayerSlashBehaviour::dmgApplyAtAlpha);
  RegisterFieldProperty("PlayerSlashBehaviour", "SlashCD", &PlayerSlashBehaviour::slashCD);
  RegisterFieldProperty("PlayerSlashBehaviour", "RureridiJSON", &PlayerSlashBehaviour::rureridiJSON);
  RegisterFieldProperty("PlayerSlashBehaviour", "MaxFocusSlash", &PlayerSlashBehaviour::maxFocusSlash);
  return 0;
}

namespace {
// Exists for its initialiser, which registers the properties during static initialisation.
const int registered = RegisterPlayerSlashBehaviourProperties();
}
