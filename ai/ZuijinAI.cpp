/*
 * Drives one enemy through a yes/no decision tree that Update walks from the root. Initialize must
 * come first: it builds the tree and routes tile contacts to OnLand. The walk turns on four shared
 * fields, state, airborne, readyToAttack and attackJump: IsIdleDone moves idle to ready, Jump
 * takes off, IsEnemyAround moves ready to attacking, and Attack returns to idle. OnLand closes the
 * cycle from outside the tree, and one clock times both idling and stun.
 */
#include "ai/ZuijinAI.h"

#include <cmath>
#include <cstdlib>

#include "ai/DecisionTree.h"
#include "ai/EnemyKit.h"
#include "engine/GameObjectEvent.h"
#include "engine/Random.h"
#include "engine/AIManager.h"
#include "engine/AudioManager.h"
#include "engine/GameObject.h"
#include "engine/Global.h"
#include "engine/PropertyRegistration.h"
#include "engine/TimerManager.h"
#include "gameplay/BaseStatComponent.h"
#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "physics/PhysicsCom.h"
#include "render/AnimationSpriteCom.h"
#include "render/SpriteComponent.h"

namespace {
constexpr float kStunSeconds = 3.0f;
constexpr float kStunStarsAbove = 50.0f;
constexpr const char* kDeathSound = "Resources/Audio/ZUIJINDEATH.wav";
constexpr const char* kShootSound = "Resources/Audio/ZUIJINSHOOT.wav";
}  // namespace

// The tree's lambdas capture this, so the tree must not outlive the object; the clock came from
// TimerManager and is not deleted here.
ZuijinAI::~ZuijinAI() {
  delete tree;
  TimerManager::Instance().RemoveOwner(static_cast<const void*>(this));
}

void ZuijinAI::Initialize() {
  sprite = owner ? owner->GetComponent<AnimationSpriteCom>() : nullptr;
  stunEffect = EnemyKit::CreateStunEffect();
  deathEffect = EnemyKit::CreateDeathEffect();
  BuildTree();
  clock = TimerManager::Instance().AddTimer<ZuijinAI>();
  AIManager::Instance().Add(this);
  state = AI_IDLE;
  eventHandlers[EVENT_TILE_CONTACT] = [this]() { OnLand(); };
}

// The first number is the parent node, the second the new one; left means yes. Some questions
// change state as they answer, so their order matters.
void ZuijinAI::BuildTree() {
  delete tree;
  tree = new DecisionTree(this);
  tree->SetRoot("Are you dead?", [this]() { return IsDead(); });
  tree->AddLeft(1, 2, "DIE", [this]() { return Die(); });
  tree->AddRight(1, 3, "Are you stunned?", [this]() { return state == AI_STUNNED; });
  tree->AddLeft(3, 4, "STUN", [this]() { return Stun(); });
  tree->AddRight(3, 5, "Idle enough?", [this]() { return IsIdleDone(); });
  tree->AddLeft(5, 6, "Are you ready to attack?", [this]() { return readyToAttack; });
  tree->AddRight(5, 7, "Do Idle", [this]() {
    // Runs on each idle pass, so idle time adds up only if Start leaves a running clock alone.
    EnemyKit::Start(clock);
    return false;
  });
  tree->AddLeft(6, 8, "Are you at max height?", [this]() { return IsAtMaxHeight(); });
  tree->AddRight(6, 9, "Are you at max height?", [this]() { return IsAtMaxHeight(); });
  tree->AddLeft(8, 10, "Is enemy around?", [this]() { return IsEnemyAround(); });
  tree->AddRight(8, 11, "Do jump", [this]() { return Jump(); });
  tree->AddLeft(10, 12, "Do Attack", [this]() { return Attack(); });
  tree->AddRight(10, 13, "Do Fall", [this]() { return Fall(); });
  tree->AddLeft(9, 14, "Do Fall", [this]() { return Fall(); });
  tree->AddRight(9, 15, "Do jump", [this]() { return Jump(); });
}

void ZuijinAI::Update(float) {
  // Comes before the early return so that a dead enemy also gets its physics back after slow time.
  EnemyKit::EnablePhysics(owner, !Global::slowDownTime);
  if (Global::slowDownTime || state == AI_DEAD || !player || !tree) return;
  tree->Run();
  if (sprite && owner) sprite->SetFlip(player->GetPosition().x - owner->GetPosition().x > 0.0f);
}

void ZuijinAI::Play(const char* animation) {
  if (sprite) sprite->Play(animation, false, true);
}

bool ZuijinAI::IsDead() {
  if (!EnemyKit::IsDead(owner)) return false;
  // Plays the sound once: Die follows in the same pass, and Update then stops running the tree.
  if (state != AI_DEAD) {
    state = AI_DEAD;
    AudioManager::Instance().PlaySound(kDeathSound, 0.3f);
  }
  return true;
}

bool ZuijinAI::Die() {
  const Vector2D at = owner ? owner->GetPosition() : Vector2D();
  state = AI_DEAD;
  EnemyKit::FallDead(*this, stunEffect, deathEffect, at, dropOrb);
  return false;
}

bool ZuijinAI::Stun() {
  EnemyKit::Start(clock);
  // One-time part of a stun; the flag is cleared when the time is up, so the next stun starts
  // afresh.
  if (!stunStarted) {
    stunStarted = true;
    EnemyKit::ShowSprite(stunEffect, true);
    Play("stun");
    EnemyKit::OnHit(owner);
  }
  if (owner) {
    const Vector2D at = owner->GetPosition();
    EnemyKit::MoveTo(stunEffect, Vector2D(at.x, at.y + kStunStarsAbove));
  }
  if (EnemyKit::Time(clock) >= kStunSeconds) {
    EnemyKit::Stop(clock);
    Play("idle");
    state = AI_IDLE;
    stunStarted = false;
    EnemyKit::ShowSprite(stunEffect, false);
  }
  return false;
}

// Any state but idle counts as done, which keeps the tree in its jump branches until Attack or
// OnLand sets idle again.
bool ZuijinAI::IsIdleDone() {
  if (state != AI_IDLE) return true;
  if (idleDuration > EnemyKit::Time(clock)) return false;
  EnemyKit::Stop(clock);
  state = AI_READY;
  return true;
}

// True for the whole descent, not just its top. False both on the ground and while rising; Jump
// tells those two apart by airborne.
bool ZuijinAI::IsAtMaxHeight() {
  return airborne && EnemyKit::Velocity(owner).y < 0.0f && !EnemyKit::HitStopRunning(owner);
}

// Measures no distance: attackJump was settled at take-off, so a player who leaves the range in
// mid-air is still shot at.
bool ZuijinAI::IsEnemyAround() {
  if (state == AI_ATTACKING) return true;
  if (state == AI_READY && attackJump) {
    Play("attackjumpdown");
    state = AI_ATTACKING;
    return true;
  }
  Play("jumpdown");
  return false;
}

bool ZuijinAI::Jump() {
  if (airborne || !owner || !player) return false;
  const Vector2D d = player->GetPosition() - owner->GetPosition();
  const float distance = std::sqrt(d.x * d.x + d.y * d.y);
  const float reach = static_cast<float>(range);
  if (readyToAttack && reach > distance) {
    attackJump = true;
    Play("attackjumpup");
  } else {
    attackJump = false;
    Play("jumpup");
  }
  const float speed = static_cast<float>(jumpX);
  float h = 0.0f;
  // With range 300 and minRange 100, a player at 400 gives a random sideways push, at 250 a full
  // push towards the player, and at 60 a full push away.
  if (distance > reach) {
    h = (static_cast<float>(GameRand()) / 32767.0f * 2.0f - 1.0f) * speed;
  } else if (distance >= static_cast<float>(minRange)) {
    h = d.x > 0.0f ? speed : -speed;
  } else {
    h = d.x > 0.0f ? -speed : speed;
  }
  if (auto* body = owner->GetComponent<PhysicsCom>()) body->velocity += Vector2D(h, static_cast<float>(jumpY));
  // A tile contact queued before the take-off is no landing.
  owner->events.clear();
  airborne = true;
  return false;
}

bool ZuijinAI::Fall() {
  Play(attackJump ? "attackjumpdown" : "jumpdown");
  return false;
}

bool ZuijinAI::Attack() {
  if (!owner || !player) return false;
  GameObject* arrow = EnemyKit::Spawn(kArrow);
  if (arrow) {
    const Vector2D from = owner->GetPosition();
    const Vector2D to = player->GetPosition();
    arrow->SetPosition(from);
    EnemyKit::SetArrowDamage(arrow, 1);
    AudioManager::Instance().PlaySound(kShootSound, 0.3f);
    // With gravity -1000 and the player 200 to the right at equal height, x is 200 / 0.4 = 500 and
    // y is (0 + 80) / 0.4 = 200.
    const float t = kArrowFlightSeconds;
    // Under gravity the arc passes through the player's position after t.
    const Vector2D velocity((to.x - from.x) / t, (to.y - from.y - 0.5f * Global::gravity * t * t) / t);
    if (auto* body = arrow->GetComponent<PhysicsCom>()) body->velocity = velocity;
    if (SpriteComponent* look = EnemyKit::FirstSprite(arrow)) look->SetFlip(true);
  }
  // Leaving the attacking state here, arrow or not, limits the attack to one shot; idling starts
  // while still in the air.
  state = AI_IDLE;
  return false;
}

void ZuijinAI::OnLand() {
  if (!airborne || !owner) return;
  const auto* collider = owner->GetComponent<ColliderComponent>();
  const AABB* box = collider ? collider->GetFirstAABB() : nullptr;
  // A contact without this bit is no landing, so the enemy stays airborne.
  if (!box || !(box->contactSides & 4)) return;
  EnemyKit::SetVelocity(owner, Vector2D(0.0f, 0.0f));
  airborne = false;
  // A Zuijin killed in the air lands dead: its "dead" animation plays on and
  // removes it, and its death is never run again.
  if (state == AI_DEAD) return;
  // Flips on a stunned landing too, and after a jump that found the player out of range.
  readyToAttack = !readyToAttack;
  if (state != AI_STUNNED) {
    Play("idle");
    state = AI_IDLE;
  }
}

int RegisterZuijinAIProperties() {
  RegisterFieldProperty("ZuijinAI", "EnergyRecovery", &ZuijinAI::energyRecovery);
  RegisterFieldProperty("ZuijinAI", "IdleDuration", &ZuijinAI::idleDuration);
  RegisterFieldProperty("ZuijinAI", "JumpX", &ZuijinAI::jumpX);
  RegisterFieldProperty("ZuijinAI", "JumpY", &ZuijinAI::jumpY);
  RegisterFieldProperty("ZuijinAI", "Range", &ZuijinAI::range);
  RegisterFieldProperty("ZuijinAI", "MinRange", &ZuijinAI::minRange);
  RegisterFieldProperty("ZuijinAI", "DropOrb", &ZuijinAI::dropOrb);
  return 0;
}

namespace {
// Initialising this constant is what runs the registration; its value carries nothing.
const int registered = RegisterZuijinAIProperties();
}
