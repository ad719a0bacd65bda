/*
 * Plays a soul-orb pickup as a chain of steps: StartPickUp fades the owner's sprite, the end of
 * that fade calls LaunchOrbs, Update moves the small orbs along their arcs, and OnArrive grants
 * one energy point, fades the orbs and destroys the owner. `launched` and `arrived` keep a launch
 * or an arrival from happening twice. The flight clock alone decides the arrival, so the energy
 * comes even if no orb could be made.
 */
#include "gameplay/PickUpMovementBehaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/ScreenLayout.h"
#include "engine/AIManager.h"
#include "engine/AudioManager.h"
#include "engine/CleanupSystem.h"
#include "engine/Easing.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/Logger.h"
#include "engine/PropertyRegistration.h"
#include "engine/Random.h"
#include "engine/TweenSystem.h"
#include "gameplay/BaseStatComponent.h"
#include "render/ComplexSpriteComponent.h"
#include "render/ParticleSystem.h"
#include "render/SpherePS.h"
#include "render/SpriteComponent.h"

namespace {
constexpr float kPi = 3.1415927f;

// Adding this to a world position gives the position in the view.
Vector2D CameraTranslation() { return Vector2D(Global::camMatrix.m[3], Global::camMatrix.m[7]); }

// The fraction is cut off, so 3.9 gives 3. Zero, negative values and NaN give 0, and anything from
// a million up is held at a million.
int Count(float orbNumber) {
  // Out-of-range data would make the conversion undefined.
  if (!(orbNumber > 0.0f)) return 0;
  return orbNumber >= 1.0e6f ? 1000000 : static_cast<int>(orbNumber);
}
}  // namespace

PickUpMovementBehaviour::~PickUpMovementBehaviour() {
  // The fade's completion calls back into this component.
  TweenSystem::Instance().RemoveTarget(dynamic_cast<const void*>(this));
}

void PickUpMovementBehaviour::Initialize() { AIManager::Instance().Add(this); }

void PickUpMovementBehaviour::StartPickUp() {
  AudioManager& audio = AudioManager::Instance();
  audio.PlaySound("Resources/Audio/SOULORBFLY.wav", 0.6f);
  audio.PlaySound("Resources/Audio/SOULORBGET.wav", 0.6f);
  GameObject* self = GetOwner();
  if (!self) return;
  SpriteComponent* sprite = self->GetComponent<ComplexSpriteComponent>();
  if (!sprite) {
    const auto sprites = self->GetSpriteComponents();
    if (!sprites.empty()) sprite = sprites.front();
  }
  if (sprite) {
    // The last argument is the address the destructor passes to RemoveTarget, which ties the
    // callback to this component's life.
    TweenSystem::Instance().AddTween<float>(
        sprite, &sprite->alpha, EaseLinear, [this] { LaunchOrbs(); }, 0.0f, fadeDuration,
        dynamic_cast<const void*>(this));
  }
  const auto systems = self->GetParticleSystems();
  if (!systems.empty()) {
    ParticleSystem* system = systems.front();
    if (system->clock) system->clock->Stop();
    system->emitting = false;
  }
  if (!sprite) LaunchOrbs();  // nothing to fade
}

void PickUpMovementBehaviour::LaunchOrbs() {
  GameObject* self = GetOwner();
  if (!self || launched) return;
  flightTime = 0.0f;
  // The flying orbs are screen-fixed, on the design screen like the HUD.
  startPos = ScreenLayout::ToDesign(self->GetPosition() + CameraTranslation());
  // From (100, 100) to (400, 500), d is (300, 400): the length is 500, halfDistance 250 and
  // flightAngle about 53.13 degrees.
  const Vector2D d = targetPos - startPos;
  KB_LOG(LOG_INFO, "vel: " << "[" << d.x << ", " << d.y << "]");
  halfDistance = std::sqrt(d.x * d.x + d.y * d.y) * 0.5f;
  flightAngle = std::atan2(d.y, d.x) * 180.0f / kPi;
  const int count = Count(orbNumber);
  for (int i = 0; i < count; ++i) {
    GameObject* orb = GameObjectFactory::Instance().CreatePrefab("Prefab/flying_orb.json");
    if (!orb) break;  // reported by the factory; the energy still comes
    orb->InitializeComponents();
    orb->SetPositionX(startPos.x);
    orb->SetPositionY(startPos.y);
    // Has to be set before PlaceTrail, which adds it to the trail's offset.
    trailOffset = CameraTranslation() * -1.0f;
    PlaceTrail(orb, startPos);
    flyingOrbs.push_back(orb);
    // With a yRadiusRandom of 50, a roll of 0 gives -50 and one of 32767 gives 50; the sign picks
    // the side of the line the arc bulges to. Pushed together with the orb, so one index serves
    // both vectors.
    orbRadii.push_back(static_cast<float>(GameRand() / 32767.0 * (2.0 * yRadiusRandom) - yRadiusRandom));
  }
  launched = true;
}

void PickUpMovementBehaviour::PlaceTrail(GameObject* orb, const Vector2D& at) const {
  // The trail is drawn in the world, the orb scaled with the screen: the
  // trail is moved to where the orb is drawn.
  if (auto* particles = orb->GetComponent<SpherePS>())
    particles->SetOffset(at * (ScreenLayout::Scale() - 1.0f) + trailOffset);
}

void PickUpMovementBehaviour::Update(float dt) {
  if (!launched || arrived) return;
  // Held at the full time so that the last step ends exactly on the target.
  flightTime = std::min(flightTime + dt, reachTargetTime);
  // A flight without duration is over at once.
  const float u = reachTargetTime > 0.0f ? flightTime / reachTargetTime : 1.0f;
  // Halfway through the time u cubed is 0.125, so only an eighth of the half turn, 22.5 degrees,
  // is done.
  const float a = kPi * u * u * u;  // slow start, fast finish
  const Vector2D middle = (targetPos - startPos) * 0.5f + startPos;
  // The factory may have failed partway, leaving fewer orbs than the data asks for.
  const std::size_t count = std::min(flyingOrbs.size(), static_cast<std::size_t>(Count(orbNumber)));
  for (std::size_t i = 0; i < count; ++i) {
    // Along the line, x runs from -halfDistance to +halfDistance while y rises from 0 to the orb's
    // radius and returns to 0. In the example above, the start (-250, 0) turns into (-150, -200),
    // and adding the middle (250, 300) gives the launch point (100, 100).
    const Vector2D local(-halfDistance * std::cos(a), orbRadii[i] * std::sin(a));
    const Vector2D at = middle + RotateDegrees(local, flightAngle);
    flyingOrbs[i]->SetPositionX(at.x);
    flyingOrbs[i]->SetPositionY(at.y);
    PlaceTrail(flyingOrbs[i], at);
  }
  if (flightTime >= reachTargetTime) OnArrive();
}

void PickUpMovementBehaviour::OnArrive() {
  if (arrived) return;
  GameObject* player = GameObjectFactory::Instance().FindByName("Player");
  if (auto* stats = player ? player->GetComponent<BaseStatComponent>() : nullptr) {
    stats->energy = std::min(stats->energy + 1, stats->maxEnergy);
  }
  AudioManager::Instance().PlaySound("Resources/Audio/SOULORBCHARGE.wav", 0.5f);
  arrived = true;
  for (GameObject* orb : flyingOrbs) {
    SpriteComponent* sprite = orb->GetComponent<SpriteComponent>();
    if (!sprite) {
      CleanupSystem::Instance().Destroy(orb);
      continue;
    }
    // The callback captures the orb and not this component, because the owner is handed to the
    // cleanup just below while this fade still has to run.
    TweenSystem::Instance().AddTween<float>(
        sprite, &sprite->alpha, EaseLinear, [orb] { CleanupSystem::Instance().Destroy(orb); }, 0.0f, fadeDuration);
  }
  CleanupSystem::Instance().Destroy(GetOwner());
}

int RegisterPickUpMovementBehaviourProperties() {
  using T = PickUpMovementBehaviour;
  // The field is a float but the property is an integer, so it needs its own conversions instead
  // of RegisterFieldProperty.
  RegisterProperty<T>(
      "PickUpMovementBehaviour", PROPERTY_INT, "OrbNumber",
      [](T& s) { return ToString<int>(Count(s.orbNumber)); },
      [](T& s, const std::string& text) { s.orbNumber = static_cast<float>(FromString<int>(text)); });
  RegisterFieldProperty("PickUpMovementBehaviour", "FadeDuration", &T::fadeDuration);
  RegisterFieldProperty("PickUpMovementBehaviour", "TargetPos", &T::targetPos);
  RegisterFieldProperty("PickUpMovementBehaviour", "ReachTargetTime", &T::reachTargetTime);
  RegisterFieldProperty("PickUpMovementBehaviour", "YRadius", &T::yRadius);
  RegisterFieldProperty("PickUpMovementBehaviour", "YRadiusRandom", &T::yRadiusRandom);
  RegisterFieldProperty("PickUpMovementBehaviour", "YRadiusDiff", &T::yRadiusDiff);
  return 0;
}

namespace {
const int registered = RegisterPickUpMovementBehaviourProperties();
}
