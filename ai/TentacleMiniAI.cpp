/*
 * Drives a small tentacle by a decision tree and by animation ends together. The tree picks
 * between dying, attacking and idling, and its actions only start an animation; the end callbacks
 * then count loops, switch sheets and change the state that the tree reads on its next run. Height
 * is handled apart from this, by MoveVertical at the end of Update. The controller supplies the
 * height limits and receives the done flags, and it may be null, so each use checks it.
 */
#include "ai/TentacleMiniAI.h"

#include "ai/AkkorokamuiMiniAI.h"
#include "ai/DecisionTree.h"
#include "ai/EnemyKit.h"
#include "engine/GameObject.h"
#include "engine/Global.h"
#include "engine/Logger.h"
#include "engine/ObjectTag.h"
#include "engine/PropertyRegistration.h"
#include "gameplay/BaseStatComponent.h"
#include "physics/PhysicsCom.h"
#include "render/ComplexSpriteComponent.h"

namespace {

void SetEnd(ComplexSpriteComponent* sheet, const std::string& animation, std::function<void()> callback) {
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
}  // namespace

TentacleMiniAI::~TentacleMiniAI() { delete tree; }

void TentacleMiniAI::Initialize() {
  // Deleting the old tree first lets Initialize run again without leaking it; on the first call
  // the pointer is null, which delete accepts.
  delete tree;
  tree = new DecisionTree(this);
  // Node 1 is the root, and the numbers that follow are parent and child. Left is the yes branch,
  // so a living tentacle goes from 1 to 3 and then to 4 or 5.
  tree->SetRoot("Are you dead?", [this] { return EnemyKit::IsDead(owner); });
  tree->AddLeft(1, 2, "DIE", [this] { return Die(); });
  tree->AddRight(1, 3, "Are you done idling?", [this] { return IsDoneIdling(); });
  tree->AddLeft(3, 4, "ATTACK", [this] { return Attack(); });
  tree->AddRight(3, 5, "IDLE", [this] { return Idle(); });
  state = AI_IDLE;

  if (owner) {
    const auto [first, last] = owner->GetComponents<ComplexSpriteComponent>();
    for (auto it = first; it != last; ++it) {
      auto* sprite = static_cast<ComplexSpriteComponent*>(*it);
      const std::string texture = sprite->GetTexture();
      if (texture.find("TentacleAIdleSS") != std::string::npos) {
        if (!idleSheet) idleSheet = sprite;
      } else if (texture.find("TentacleAAttackSS") != std::string::npos) {
        if (!attackSheet) attackSheet = sprite;
      } else if (texture.find("TentacleAEmergeSS") != std::string::npos) {
        if (!emergeSheet) emergeSheet = sprite;
      }
    }
  }
  sheets.clear();
  if (idleSheet) sheets["idle"] = idleSheet;
  if (attackSheet) sheets["attack"] = attackSheet;
  if (emergeSheet) sheets["emerge"] = emergeSheet;
  for (auto& [name, sheet] : sheets) {
    if (!sheet->FindAnimation("idle"))
      KB_LOG(LOG_WARNING, "Mini tentacle sheet " << sheet->GetTexture() << " has no \"idle\" animation");
  }
  SetEnd(idleSheet, "idling", [this] { OnIdlingEnd(); });
  SetEnd(attackSheet, "drawback", [this] { OnDrawbackEnd(); });
  SetEnd(attackSheet, "attack", [this] { OnStrikeEnd(); });
  SetEnd(attackSheet, "recover", [this] { OnRecoverEnd(); });
  SetEnd(emergeSheet, "emerge", [this] { OnEmergeEnd(); });
  SetEnd(emergeSheet, "submerge", [this] { OnSubmergeEnd(); });
  cycleCount = 0;
  for (auto& [name, sheet] : sheets) sheet->visible = false;
  messageHandlers[MESSAGE_COLLISION] = [this](GameObject* other) { OnCollide(other); };
}

void TentacleMiniAI::Shutdown() {
  // The controller must not drive a tentacle that is gone.
  if (controller) {
    // Both slots are compared with the owner, so only the one that holds this tentacle is cleared
    // and its twin stays in place.
    if (controller->miniLeft == owner) controller->miniLeft = nullptr;
    if (controller->miniRight == owner) controller->miniRight = nullptr;
    controller = nullptr;
  }
  AIComponent::Shutdown();
}

void TentacleMiniAI::Update(float) {
  if (!owner) return;
  // This comes before the early return so that physics is switched off when slow time starts and
  // on again when it ends.
  EnemyKit::EnablePhysics(owner, !Global::slowDownTime);
  if (Global::slowDownTime || state == AI_DEAD) return;
  // While the tentacle emerges or submerges, the tree is held back so that it can't start an idle
  // or attack over that animation.
  if (target && !emerging && !submerging && tree) tree->Run();
  if (state == AI_DEAD) return;  // died in this run: it stays where it is
  if (idleSheet) EnemyKit::SyncTakeHitFacing(owner, idleSheet->IsFlipped());
  MoveVertical();
}

void TentacleMiniAI::MoveVertical() {
  if (!controller || !owner) return;
  auto* body = owner->GetComponent<PhysicsCom>();
  if (!body) return;
  // Y grows upwards here. With minY 0 and maxY 200, a rising tentacle at 150 gets +300, and at 200
  // or more it gets 0; a sinking one gets -300 until it reaches 0.
  const int y = EnemyKit::Truncate(owner->GetPosition().y);
  if (rising && y < controller->maxY) {
    body->velocity.y = kRiseSpeed;
  } else if (!rising && y > controller->minY) {
    body->velocity.y = -kRiseSpeed;
  } else {
    body->velocity.y = 0.0f;
  }
}

void TentacleMiniAI::ShowSheet(const std::string& sheetName, const std::string& animation, bool restart) {
  for (auto& [name, sheet] : sheets) {
    if (name == sheetName) continue;
    sheet->visible = false;
    if (sheet->FindAnimation("idle")) sheet->PlayAnimation("idle", false);
  }
  const auto it = sheets.find(sheetName);
  if (it == sheets.end()) return;
  it->second->SetFlip(!isLeft);
  it->second->visible = true;
  // A sheet without "idle" still holds the animation it ended on; it starts over.
  it->second->PlayAnimation(animation, restart || !it->second->FindAnimation("idle"));
}

// Any state but idle counts as done, which keeps the tree on the ATTACK branch for the whole
// attack. With idleCycles at 2, the second finished loop opens that branch.
bool TentacleMiniAI::IsDoneIdling() { return state != AI_IDLE || cycleCount >= idleCycles; }

bool TentacleMiniAI::Idle() {
  // The tree may ask for idling on every update, but restarting the animation each time would keep
  // it from ending. OnIdlingEnd clears the flag, so each loop is started once.
  if (!idlePlaying) {
    idlePlaying = true;
    ShowSheet("idle", "idling", true);
  }
  return false;
}

bool TentacleMiniAI::Attack() {
  // Only the first call starts the drawback; later runs find the state already set and leave the
  // animation alone.
  if (state != AI_ATTACKING) {
    state = AI_ATTACKING;
    ShowSheet("attack", "drawback", true);
  }
  return false;
}

void TentacleMiniAI::StartStrike() {
  harmful = true;
  ShowSheet("attack", "attack", false);
}

bool TentacleMiniAI::Die() {
  EnemyKit::StartDeathBurst(owner);
  // Update checks this state right after the tree has run and skips MoveVertical, which would
  // otherwise overwrite the zero velocity set below. It also keeps Die from running twice.
  state = AI_DEAD;
  EnemyKit::OnHit(owner);
  // A dead tentacle stays where it died, whatever its sprites.
  EnemyKit::SetVelocity(owner, Vector2D());
  rising = false;
  cycleCount = 0;
  submerging = false;
  if (controller) controller->state = AI_IDLE;
  EnemyKit::CountKill();
  return false;
}

void TentacleMiniAI::OnIdlingEnd() {
  ++cycleCount;
  idlePlaying = false;
}

void TentacleMiniAI::OnDrawbackEnd() {
  // The left tentacle strikes as soon as it has drawn back. The right one does nothing here and
  // waits for a call to StartStrike.
  if (isLeft) StartStrike();
}

void TentacleMiniAI::OnStrikeEnd() {
  ShowSheet("attack", "recover", false);
  harmful = false;
}

void TentacleMiniAI::OnRecoverEnd() {
  if (controller) {
    if (isLeft) {
      controller->leftDone = true;
    } else {
      controller->rightDone = true;
    }
  }
  // The state is still AI_ATTACKING, so the tree keeps choosing Attack, which does nothing, and
  // the waiting loop isn't disturbed.
  ShowSheet("idle", "idleloop", false);
}

void TentacleMiniAI::OnEmergeEnd() {
  // An idle state and a zero count make the tree begin a full round of idling once emerging is
  // cleared.
  state = AI_IDLE;
  cycleCount = 0;
  emerging = false;
}

void TentacleMiniAI::OnSubmergeEnd() {
  state = AI_IDLE;
  cycleCount = 0;
  submerging = false;
  EnemyKit::SetVelocity(owner, Vector2D());
  if (controller) {
    // MoveVertical works by velocity and can stop a little past the limit, so the height is set
    // exactly before the next rise.
    if (owner) owner->SetPositionY(static_cast<float>(controller->minY));
    controller->state = AI_IDLE;
  }
}

void TentacleMiniAI::OnCollide(GameObject* other) {
  if (!harmful || !other || !owner || other->tag != ObjectTag::Player) return;
  // Cleared on first contact, so one strike hurts the player at most once.
  harmful = false;
  if (other->GetComponent<BaseStatComponent>())
    EnemyKit::HurtPlayer(other, 1, static_cast<float>(EnemyKit::Truncate(owner->GetPosition().x)));
}

int RegisterTentacleMiniAIProperties() {
  RegisterFieldProperty("TentacleMiniAI", "IdleCycles", &TentacleMiniAI::idleCycles);
  return 0;
}

namespace {
const int registered = RegisterTentacleMiniAIProperties();
}
