/*
 * Runs two tentacles as one enemy through a repeating cycle. Update first checks whether both are
 * dead, then lets the decision tree pick death, a new cycle or nothing, and last has Drive pass
 * the turn on and update the pair. leftDone and rightDone signal the end of a turn, and state
 * decides which of these steps run. Initialize must come first, since it builds the tree and
 * spawns the pair.
 */
#include "ai/AkkorokamuiMiniAI.h"

#include "ai/DecisionTree.h"
#include "ai/EnemyKit.h"
#include "ai/TentacleMiniAI.h"
#include "engine/AIManager.h"
#include "engine/GameObject.h"
#include "engine/Global.h"
#include "engine/PropertyRegistration.h"
#include "engine/TimerManager.h"
#include "gameplay/BaseStatComponent.h"

namespace {
TentacleMiniAI* Mini(GameObject* object) { return object ? object->GetComponent<TentacleMiniAI>() : nullptr; }
}  // namespace

AkkorokamuiMiniAI::~AkkorokamuiMiniAI() { delete tree; }

void AkkorokamuiMiniAI::Initialize() {
  delete tree;
  tree = new DecisionTree(this);
  tree->SetRoot("Are you dead?", [this] { return EnemyKit::IsDead(owner); });
  tree->AddLeft(1, 2, "DIE", [this] { return Die(); });
  // Despite the node's name, yes means busy here: the walk then ends at the empty ATTACK leaf, and
  // only an idle controller reaches Command.
  tree->AddRight(1, 3, "Are you done idling?", [this] { return IsBusy(); });
  tree->AddLeft(3, 4, "ATTACK", [] { return false; });
  tree->AddRight(3, 5, "IDLE", [this] { return Command(); });
  clock = TimerManager::Instance().AddTimer<AkkorokamuiMiniAI>();
  AIManager::Instance().Add(this);
  state = AI_IDLE;

  const Vector2D at = owner ? owner->GetPosition() : Vector2D();
  for (GameObject** slot : {&miniLeft, &miniRight}) {
    const bool left = slot == &miniLeft;
    GameObject* mini = EnemyKit::Spawn("prefab/tentacle_mini.json");
    *slot = mini;
    if (!mini) continue;
    // With the owner at x = 100 the pair stands at -400 and 600, both offset by minY from the
    // owner's y.
    mini->SetPosition(Vector2D(at.x + (left ? -kSpread : kSpread), at.y + static_cast<float>(minY)));
    if (TentacleMiniAI* ai = Mini(mini)) {
      ai->isLeft = left;
      ai->controller = this;
    }
  }
}

void AkkorokamuiMiniAI::Shutdown() {
  // The pair may outlive the controller: their callbacks must not reach it.
  for (GameObject* mini : {miniLeft, miniRight})
    if (TentacleMiniAI* ai = Mini(mini); ai && ai->controller == this) ai->controller = nullptr;
  miniLeft = miniRight = nullptr;
  AIComponent::Shutdown();
}

void AkkorokamuiMiniAI::Update(float dt) {
  if (!owner) return;
  EnemyKit::EnablePhysics(owner, !Global::slowDownTime);
  if (Global::slowDownTime || state == AI_DEAD) return;
  TentacleMiniAI* left = Mini(miniLeft);
  TentacleMiniAI* right = Mini(miniRight);
  if (left && right && left->state == AI_DEAD && right->state == AI_DEAD) {
    // Done before the tree runs, so the root question can already see the lost hit points in this
    // frame.
    if (auto* stats = owner->GetComponent<BaseStatComponent>()) stats->TakeDamage(99999);
  }
  if (target && tree) tree->Run();
  // The tree may have just called Command, so a new cycle is driven in the same frame it starts.
  if (state == AI_ATTACKING && mode == 1) Drive(dt);
}

bool AkkorokamuiMiniAI::Command() {
  state = AI_ATTACKING;
  SetMode(1);
  return false;
}

void AkkorokamuiMiniAI::SetMode(int m) {
  mode = m;
  leftDone = false;
  rightDone = false;
  if (m != 1) return;
  for (GameObject* mini : {miniLeft, miniRight})
    if (TentacleMiniAI* ai = Mini(mini)) ai->rising = true;
}

void AkkorokamuiMiniAI::Drive(float dt) {
  TentacleMiniAI* left = Mini(miniLeft);
  TentacleMiniAI* right = Mini(miniRight);
  // Clearing the flag below gives one strike per signal, not one per frame.
  if (leftDone) {
    if (right) right->StartStrike();
    leftDone = false;
  }
  if (rightDone) {
    rightDone = false;
    for (TentacleMiniAI* ai : {left, right}) {
      if (!ai) continue;
      ai->rising = false;
      ai->cycleCount = 0;
      ai->submerging = false;
      ai->state = AI_IDLE;
    }
    // mode stays 1, but the idle state keeps Drive from running until the tree calls Command
    // again, which needs a target.
    state = AI_IDLE;
  }
  if (left) left->Update(dt);
  if (right) right->Update(dt);
}

bool AkkorokamuiMiniAI::Die() {
  EnemyKit::StartDeathBurst(owner);
  // AI_DEAD makes Update return early from the next frame on, so the kills are counted once.
  state = AI_DEAD;
  EnemyKit::OnHit(owner);
  for (int i = 0; i < kKills; ++i) EnemyKit::NotifyCamera(*this);
  for (int i = 0; i < kKills; ++i) EnemyKit::CountKill();
  return false;
}

int RegisterAkkorokamuiMiniAIProperties() {
  RegisterFieldProperty("AkkorokamuiMiniAI", "MinY", &AkkorokamuiMiniAI::minY);
  RegisterFieldProperty("AkkorokamuiMiniAI", "MaxY", &AkkorokamuiMiniAI::maxY);
  return 0;
}

namespace {
const int registered = RegisterAkkorokamuiMiniAIProperties();
}
