/*
 * Runs a tentacle as a chain of animation ends: idling loops until idleDone, StartAttack plays the
 * drawback, its end starts the thrust, the thrust's end starts the recovery, and the recovery's
 * end returns to an idle loop. Initialize must come first, since it finds the sheets by texture
 * name and hangs the callbacks on them. The harmful flag is shared by the callbacks, the collision
 * handler and MovePierce: it decides both whether touch hurts and which way the tentacle moves.
 */
#include "ai/TentacleAAI.h"

#include "engine/AudioManager.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/Logger.h"
#include "engine/ObjectTag.h"
#include "engine/PropertyRegistration.h"
#include "engine/Random.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/PlayerMoveBehaviour.h"
#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "physics/PhysicsCom.h"
#include "render/AnimationSpriteCom.h"
#include "render/ComplexSpriteComponent.h"

namespace {

// The sprite is handed back through the reference and the object as the result. If the prefab
// can't be created, the sprite keeps the value it had, null for the members passed here.
GameObject* CreateEffect(const char* path, AnimationSpriteCom*& sprite) {
  GameObject* effect = GameObjectFactory::Instance().CreatePrefab(path);
  if (!effect) return nullptr;
  effect->InitializeComponents();
  sprite = effect->GetComponent<AnimationSpriteCom>();
  return effect;
}
}  // namespace

TentacleAAI::~TentacleAAI() = default;

// A null sheet or an unknown animation is skipped, so callers can pass optional sheets unchecked.
// Setting a callback replaces the one the animation had.
void TentacleAAI::SetEnd(ComplexSpriteComponent* sheet, const std::string& animation,
                         std::function<void()> callback) {
  if (!sheet) return;
  ComplexAnimation* record = sheet->FindAnimation(animation);
  if (!record) return;
  // The sequence moves on at this animation's end, which a looping one never
  // reaches: the fight would wait for good.
  if (record->loop) {
    KB_LOG(LOG_WARNING, "Tentacle sheet " << sheet->GetTexture() << ": \"" << animation
                                          << "\" must not loop; played once");
    record->loop = false;
  }
  record->onEnd = std::move(callback);
}

void TentacleAAI::Initialize() {
  state = AI_IDLE;
  const std::string kind = Kind();
  // Each texture piece is paired with the address of the member it fills. Kind() is virtual, so
  // the same search finds "TentacleAIdleE1" for this class and "TentacleBIdleE1" for the derived
  // one.
  const std::pair<std::string, ComplexSpriteComponent**> wanted[] = {
      {kind + "IdleE1", &idle1},       {kind + "IdleE2", &idle2},         {kind + "IdleE3", &idle3},
      {kind + "AttackSS", &attackSheet}, {kind + "RecoverSS", &recoverSheet},
  };
  if (owner) {
    const auto [first, last] = owner->GetComponents<ComplexSpriteComponent>();
    for (auto it = first; it != last; ++it) {
      auto* sprite = static_cast<ComplexSpriteComponent*>(*it);
      const std::string texture = sprite->GetTexture();
      for (const auto& [piece, slot] : wanted) {
        if (texture.find(piece) == std::string::npos) continue;
        // The first sheet that matches keeps the slot; later ones with the same piece are ignored.
        if (!*slot) *slot = sprite;
        break;
      }
    }
  }
  sheets.clear();
  const std::pair<const char*, ComplexSpriteComponent*> named[] = {
      {"idle1", idle1}, {"idle2", idle2}, {"idle3", idle3}, {"attack", attackSheet}, {"recover", recoverSheet}};
  for (const auto& [name, sheet] : named) {
    if (sheet) {
      sheets[name] = sheet;
    } else {
      KB_LOG(LOG_WARNING, "Tentacle " << (owner ? owner->name : std::string()) << " has no " << name << " sheet");
    }
  }

  for (auto& [name, sheet] : sheets) {
    if (!sheet->FindAnimation("idle"))
      KB_LOG(LOG_WARNING, "Tentacle sheet " << sheet->GetTexture() << " has no \"idle\" animation");
  }
  // ResetIdle may pick a different sheet each time, so all three report to the same counter.
  for (ComplexSpriteComponent* sheet : {idle1, idle2, idle3}) SetEnd(sheet, "idling", [this] { OnIdlingEnd(); });
  // This virtual call lets a derived kind hang its own steps on the attack sheet while the idle
  // and recover steps stay common.
  BindAttackCallbacks();
  SetEnd(recoverSheet, "recover", [this] { OnRecoverEnd(); });

  blockEffect = CreateEffect("Prefab/block_effect.json", blockEffectSprite);
  slashEffect = CreateEffect("Prefab/slash_effect.json", slashEffectSprite);
  cycleCount = 0;
  for (auto& [name, sheet] : sheets) sheet->visible = false;
  messageHandlers[MESSAGE_COLLISION] = [this](GameObject* other) { OnCollide(other); };
}

void TentacleAAI::BindAttackCallbacks() {
  SetEnd(attackSheet, "drawback", [this] { OnDrawbackEnd(); });
  SetEnd(attackSheet, "attack", [this] { OnPierceEnd(); });
}

void TentacleAAI::Update(float) {
  if (!owner) return;
  // Slow time freezes the body by switching its physics off, and the next update after it ends
  // switches it on again.
  if (auto* body = owner->GetComponent<PhysicsCom>()) body->enabled = !Global::slowDownTime;
}

void TentacleAAI::ShowSheet(const std::string& sheetName, const std::string& animation, bool restart) {
  for (auto& [name, sheet] : sheets) {
    if (name == sheetName) continue;
    sheet->visible = false;
    if (sheet->FindAnimation("idle")) sheet->PlayAnimation("idle", false);  // a missing one was reported
  }
  const auto it = sheets.find(sheetName);
  if (it == sheets.end()) return;
  ComplexSpriteComponent* sheet = it->second;
  sheet->SetFlip(!isLeft);
  sheet->visible = true;
  // A sheet without "idle" still holds the animation it ended on; it starts over.
  sheet->PlayAnimation(animation, restart || !sheet->FindAnimation("idle"));
}

std::string TentacleAAI::IdleSheetName() const {
  const std::string wanted = "idle" + std::to_string(idleVariant);
  if (sheets.count(wanted)) return wanted;
  // A prefab with fewer idle sheets idles on one it has, or the idle count
  // would never end and the assault would wait for good.
  for (const char* name : {"idle1", "idle2", "idle3"})
    if (sheets.count(name)) return name;
  return wanted;
}

void TentacleAAI::PlayIdle(const std::string& animation) { ShowSheet(IdleSheetName(), animation, true); }

void TentacleAAI::ResetIdle() {
  idleDone = false;
  backInIdleLoop = false;
  cycleCount = 0;
  // The remainder is 0 to 2, so adding one gives a variant that matches the names "idle1" to
  // "idle3".
  idleVariant = GameRand() % 3 + 1;
}

void TentacleAAI::StartAttack() {
  AudioManager::Instance().PlaySound("Resources/Audio/AKKOROANTICIPATE.wav", 0.6f);
  ShowSheet("attack", "drawback", false);
  // The drawback is only a warning: touching the tentacle costs nothing until OnDrawbackEnd sets
  // this flag.
  harmful = false;
  backInIdleLoop = false;
}

void TentacleAAI::MovePierce() {
  if (!owner) return;
  const int x = static_cast<int>(owner->GetPosition().x);
  int next = x;
  // The flag picks the direction. For a left tentacle with homeX 100 the target is 700: each call
  // adds 25, so 24 calls cover the 600 units, and min stops a step from 690 at 700 rather than
  // 715. Once harmful is cleared, the same steps lead back to 100. A right tentacle mirrors this.
  if (harmful) {
    const int target = isLeft ? homeX + kPierceDistance : homeX - kPierceDistance;
    if (isLeft) {
      next = x < target ? std::min(x + kPierceStep, target) : target;
    } else {
      next = x > target ? std::max(x - kPierceStep, target) : target;
    }
  } else if (isLeft) {
    next = x > homeX ? std::max(x - kPierceStep, homeX) : homeX;
  } else {
    next = x < homeX ? std::min(x + kPierceStep, homeX) : homeX;
  }
  owner->SetPositionX(static_cast<float>(next));
}

void TentacleAAI::OnCollide(GameObject* other) {
  if (!other || !owner) return;
  if (harmful && other->tag == ObjectTag::Player) {
    // Clearing the flag limits a thrust to one hit, and it also makes MovePierce turn back from
    // the next step on.
    harmful = false;
    if (other->GetComponent<BaseStatComponent>()) {
      if (auto* move = other->GetComponent<PlayerMoveBehaviour>())
        move->TakeDamage(1, static_cast<float>(static_cast<int>(owner->GetPosition().x)));
    }
    return;
  }
  if (other->tag != ObjectTag::PlayerSlash) return;
  // The hit is counted before the lookups below, so a missing sheet or collider costs only the
  // placing of the effects.
  ++hitCount;
  const auto it = sheets.find(IdleSheetName());
  if (it == sheets.end() || !it->second->collider) return;
  AABB* box = it->second->collider->GetFirstAABB();
  if (!box) return;
  if (blockEffect) blockEffect->SetPosition(box->center);
  if (slashEffect) slashEffect->SetPosition(box->center);
}

void TentacleAAI::OnIdlingEnd() {
  ++cycleCount;
  // With idleCycles at 2, the first and second ends replay the loop and the third, with cycleCount
  // at 3, sets idleDone.
  if (cycleCount <= idleCycles) {
    PlayIdle("idling");
  } else {
    idleDone = true;
  }
}

void TentacleAAI::OnDrawbackEnd() {
  AudioManager::Instance().PlaySound("Resources/Audio/BOSSTENTACLEPIERCEGROWL.wav", 0.6f);
  ShowSheet("attack", "attack", false);
  // From here touch hurts and MovePierce heads outward instead of home.
  harmful = true;
}

void TentacleAAI::OnPierceEnd() {
  ShowSheet("recover", "recover", false);
  harmful = false;
}

void TentacleAAI::OnRecoverEnd() {
  // The flag tells the boss that the attack is over. No end callback is set for "idleloop" here,
  // so the tentacle stays in it until told otherwise.
  backInIdleLoop = true;
  PlayIdle("idleloop");
}

int RegisterTentacleAAIProperties() {
  RegisterFieldProperty("TentacleAAI", "IdleCycles", &TentacleAAI::idleCycles);
  return 0;
}

namespace {
// The constant exists for its initializer, which registers the properties during static
// initialization.
const int registered = RegisterTentacleAAIProperties();
}
