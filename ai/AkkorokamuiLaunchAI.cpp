/*
 * Gives its owner a velocity when the "spawn" animation ends and destroys it when a one-shot timer
 * runs out. Initialize sets up the timer, the animation callback and the focus-mode listener;
 * Launch then sets the motion and starts the timer, which calls DestroySelf. Focus mode pauses and
 * resumes that same timer.
 */
#include "ai/AkkorokamuiLaunchAI.h"

#include <cmath>
#include <limits>

#include "engine/AIManager.h"
#include "engine/CleanupSystem.h"
#include "engine/EventDispatcher.h"
#include "engine/GameObject.h"
#include "engine/TimerManager.h"
#include "engine/TypedEvent.h"
#include "physics/PhysicsCom.h"
#include "render/AnimationSpriteCom.h"

namespace {
constexpr float kPi = 3.1415927f;

// Trigonometry in floats can miss zero slightly: cos of 90 degrees comes out near -4.4e-8, which
// is below epsilon and becomes exactly 0.
float Snap(float v) { return std::fabs(v) < std::numeric_limits<float>::epsilon() ? 0.0f : v; }
}  // namespace

AkkorokamuiLaunchAI::~AkkorokamuiLaunchAI() {
  // The listener's lambda holds this, so it must not outlive the object; -1 means none was added.
  if (focusListener >= 0) EventDispatcher::Instance().RemoveListener<bool>(focusListener);
}

void AkkorokamuiLaunchAI::Initialize() {
  AIManager::Instance().Add(this);
  lifeTimer = TimerManager::Instance().AddTimer<AkkorokamuiLaunchAI>(this, &AkkorokamuiLaunchAI::DestroySelf, 2.0f, 1);
  auto* sprite = owner ? owner->GetComponent<AnimationSpriteCom>() : nullptr;
  if (Animation* spawn = sprite ? sprite->FindAnimation("spawn") : nullptr) {
    spawn->onEnd = [this] { Launch(); };
  } else if (lifeTimer) {
    // Nothing to launch it: it still goes after its life instead of staying for good.
    lifeTimer->Start();
  }
  if (focusListener < 0) {
    focusListener = EventDispatcher::Instance().AddListener<bool>([this](const bool& on) { OnFocusMode(on); },
                                                                  TypedEvent::FocusMode);
  }
}

void AkkorokamuiLaunchAI::Launch() {
  // Side 0 gives a = +30 degrees, direction about (-0.5, 0.87) and velocity about (-250, 433);
  // side 1 mirrors only x.
  const float a = (side == 0 ? kLaunchAngle : -kLaunchAngle) * kPi / 180.0f;
  const Vector2D direction(Snap(-std::sin(a)), Snap(std::cos(a)));
  if (owner) {
    if (auto* body = owner->GetComponent<PhysicsCom>()) body->velocity = direction * kLaunchSpeed;
    if (auto* sprite = owner->GetComponent<AnimationSpriteCom>()) sprite->Play("attack", false, true);
  }
  if (lifeTimer) lifeTimer->Start();
}

void AkkorokamuiLaunchAI::DestroySelf() { CleanupSystem::Instance().Destroy(owner); }

void AkkorokamuiLaunchAI::OnFocusMode(bool on) {
  if (!lifeTimer) return;
  if (on) {
    lifeTimer->Pause();
  } else {
    lifeTimer->Resume();
  }
}
