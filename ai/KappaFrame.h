#pragma once
#include <cmath>

#include "ai/DecisionTree.h"
#include "ai/EnemyFrame.h"
#include "engine/AIComponent.h"
#include "engine/AudioManager.h"
#include "engine/GameObject.h"
#include "engine/Global.h"
#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "physics/PhysicsCom.h"
#include "render/AnimationSpriteCom.h"

// What the three Kappas share: the update gate, the stun, the death and, for
// the two that swim, the leap out of the water. Each Kappa class has the
// fields these read under the same names.
class KappaFrame {
 public:
  static constexpr float kStunSeconds = 3.0f;
  static constexpr int kFloorGap = 200;   // a floor this far above or below counts
  static constexpr int kWaterLine = 84;
  static constexpr float kLeapSpeed = 500.0f;

  // Physics frozen in focus mode; the tree only once targeted and out of the
  // water; the slash blocking turned with the sprite.
  template <typename K>
  static void Update(K& kappa, bool emerged) {
    GameObject* owner = kappa.GetOwner();
    EnemyFrame::EnablePhysics(owner, !Global::slowDownTime);
    if (Global::slowDownTime || kappa.state == AI_DEAD) return;
    if (kappa.target && emerged && kappa.tree) kappa.tree->Run();
    if (kappa.sprite) EnemyFrame::SyncTakeHitFacing(owner, kappa.sprite->IsFlipped());
  }

  template <typename K>
  static void OnSlowTime(K& kappa, bool emerged, bool on) {
    if (emerged) EnemyFrame::SetFocusEffect(kappa.GetOwner(), on);
  }

  // Three seconds from the first call, then ready again.
  template <typename K>
  static bool Stun(K& kappa) {
    GameObject* owner = kappa.GetOwner();
    if (!kappa.stunStarted) {
      kappa.stunStarted = true;
      EnemyFrame::ShowSprite(kappa.stunEffect, true);
      EnemyFrame::Stop(kappa.clock);
      EnemyFrame::SetVelocity(owner, Vector2D(0.0f, 0.0f));
      EnemyFrame::OnHit(owner);
    }
    EnemyFrame::Start(kappa.clock);
    if (owner) EnemyFrame::MoveTo(kappa.stunEffect, owner->GetPosition());
    if (EnemyFrame::Time(kappa.clock) >= kStunSeconds) {
      EnemyFrame::Stop(kappa.clock);
      kappa.stunStarted = false;
      EnemyFrame::ShowSprite(kappa.stunEffect, false);
      kappa.state = AI_READY;
    }
    return false;
  }

  template <typename K>
  static bool Die(K& kappa, bool dropOrb) {
    GameObject* owner = kappa.GetOwner();
    const Vector2D at = owner ? owner->GetPosition() : Vector2D();
    EnemyFrame::StartDeathBurst(owner);
    kappa.state = AI_DEAD;
    AudioManager::Instance().PlaySound(EnemyFrame::kKappaDeathSound, 0.3f);
    EnemyFrame::OnHit(owner);
    EnemyFrame::ShowSprite(kappa.stunEffect, false);
    EnemyFrame::PlaySplatter(kappa.deathEffect, at);
    if (dropOrb) EnemyFrame::DropOrb(at);
    EnemyFrame::NotifyCamera(kappa);
    EnemyFrame::CountKill();
    return false;
  }

  // The player stands on a floor far above or below, within `reach` sideways.
  template <typename K>
  static bool IsAboveOrBelow(const K& kappa, int reach) {
    const GameObject* owner = kappa.GetOwner();
    if (!kappa.target || !owner) return false;
    const auto* collider = kappa.target->template GetComponent<ColliderComponent>();
    const AABB* box = collider ? collider->GetFirstAABB() : nullptr;
    if (!box || !(box->contactSides & 4)) return false;
    const Vector2D them = kappa.target->GetPosition();
    const Vector2D me = owner->GetPosition();
    return std::fabs(them.x - me.x) < static_cast<float>(reach) &&
           std::fabs(them.y - me.y) > static_cast<float>(kFloorGap);
  }

  // Straight up, through everything, to the given height.
  template <typename K>
  static void StartLeap(K& kappa, float targetY) {
    GameObject* owner = kappa.GetOwner();
    kappa.jumping = true;
    kappa.jumpTargetY = EnemyFrame::Truncate(targetY);
    if (kappa.sprite) kappa.sprite->Play("jump", false, true);
    EnemyFrame::SetVelocity(owner, Vector2D(0.0f, kLeapSpeed));
    if (auto* collider = owner ? owner->GetComponent<ColliderComponent>() : nullptr) collider->SetActive(false);
    if (auto* body = owner ? owner->GetComponent<PhysicsCom>() : nullptr) body->useGravity = false;
  }

  // Every frame of a leap: the splash where it crosses the water line, the
  // landing once it is high enough.
  template <typename K>
  static bool Leap(K& kappa) {
    GameObject* owner = kappa.GetOwner();
    if (!owner) return false;
    const int y = EnemyFrame::Truncate(owner->GetPosition().y);
    if (y < kappa.jumpTargetY) {
      if (y > kWaterLine - 1 && kappa.lastY < kWaterLine && kappa.splashPending) {
        EnemyFrame::PlaySplash(kappa.splashEffect, owner->GetPosition());
        AudioManager::Instance().PlaySound(EnemyFrame::kKappaSplashSound, 0.5f);
      }
      kappa.lastY = y;
      return false;
    }
    kappa.jumping = false;
    kappa.splashPending = false;
    if (kappa.sprite) kappa.sprite->Play("land", false, true);
    if (auto* body = owner->GetComponent<PhysicsCom>()) body->useGravity = true;
    if (auto* collider = owner->GetComponent<ColliderComponent>()) collider->SetActive(true);
    kappa.state = AI_IDLE;
    return false;
  }

  // Under water with the player near above: come up right under them.
  template <typename K>
  static void OnBelowWater(K& kappa, const Vector2D& playerPosition) {
    GameObject* owner = kappa.GetOwner();
    if (!owner || !kappa.target || kappa.jumping || !IsAboveOrBelow(kappa, 640)) return;
    StartLeap(kappa, kappa.target->GetPosition().y);
    owner->SetPositionX(playerPosition.x);
    kappa.splashPending = true;
  }
};
