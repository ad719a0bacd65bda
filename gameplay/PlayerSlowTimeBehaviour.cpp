/*
 * Runs focus mode as a chain in which one stage starts the next. StartFocus begins the throw, the
 * end of the catch animation switches the mode on and launches the soul orbs, and strokes stay
 * locked until Update has flown them into place. TakeFocusQueue starts the finale: a fade to
 * black, the queued strokes lit at intervals, a fade back and the end animation, which calls
 * ExitFocus. Update drives the orb flight and the lighting with one shared phaseTimer; the other
 * stages move on by timer, tween and animation callbacks.
 */
#include "gameplay/PlayerSlowTimeBehaviour.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/Random.h"
#include "engine/AIManager.h"
#include "engine/AudioManager.h"
#include "engine/CleanupSystem.h"
#include "engine/EventDispatcher.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/Logger.h"
#include "engine/PropertyRegistration.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "engine/TypedEvent.h"
#include "gameplay/BaseStatComponent.h"
#include "physics/PhysicsCom.h"
#include "render/AnimationSpriteCom.h"
#include "render/CameraManager.h"
#include "render/SpherePS.h"
#include "render/SpriteComponent.h"

namespace {

constexpr float kPi = 3.1415927f;

// Elements 3 and 7 hold the camera's x and y translation. Adding it to a world position gives a
// camera-relative one and subtracting it goes back; StartBlackFade and PopSlash rely on that pair.
Vector2D CameraTranslation() { return Vector2D(Global::camMatrix.m[3], Global::camMatrix.m[7]); }

GameObject* MakeEffect(const std::string& path) {
  GameObject* object = GameObjectFactory::Instance().CreatePrefab(path);
  if (!object) {
    KB_LOG(LOG_ERROR, "PlayerSlowTimeBehaviour: effect prefab \"" << path << "\" could not be created");
    return nullptr;
  }
  object->InitializeComponents();
  return object;
}

template <typename T>
T* Hidden(GameObject* object) {
  T* sprite = object ? object->GetComponent<T>() : nullptr;
  if (sprite) sprite->visible = false;
  return sprite;
}

void Show(SpriteComponent* sprite, bool on) {
  if (sprite) sprite->visible = on;
}

void Play(AnimationSpriteCom* sprite, const char* name) {
  if (sprite) sprite->Play(name, true, true);
}

void PlaceAt(GameObject* object, Vector2D at) {
  if (!object) return;
  object->SetPositionX(at.x);
  object->SetPositionY(at.y);
}

Vector2D PositionOf(const GameObject* object) { return object ? object->GetPosition() : Vector2D(); }

float ZeroTiny(float v) { return std::fabs(v) < FLT_EPSILON ? 0.0f : v; }

// While a lit stroke sits in camera-relative coordinates its line is drawn
// screen-fixed (model element (2,2) 0), so it shows where it was drawn.
void SetScreenFixed(SpriteComponent* line, bool fixed) { line->modelView.m[10] = fixed ? 0.0f : 1.0f; }

}  // namespace

// The animation callbacks need no unbinding here: the alive pointer goes with this component, so
// the weak tokens they hold expire and the handlers are no longer called.
PlayerSlowTimeBehaviour::~PlayerSlowTimeBehaviour() {
  // Going in the middle of focus mode (the level unloads): the flags it holds
  // must not outlive it.
  if (focusOn || introRunning) Global::ClearFocusMode();
}

bool PlayerSlowTimeBehaviour::BindEnd(AnimationSpriteCom* sprite, const char* animation,
                                      void (PlayerSlowTimeBehaviour::*handler)()) {
  Animation* record = sprite ? sprite->FindAnimation(animation) : nullptr;
  if (!record) {
    KB_LOG(LOG_ERROR, "PlayerSlowTimeBehaviour: no \"" << animation << "\" animation to end on");
    return false;
  }
  std::weak_ptr<int> token = alive;
  record->onEnd = [this, token, handler] {
    if (!token.expired()) (this->*handler)();
  };
  return true;
}

void PlayerSlowTimeBehaviour::Initialize() {
  // The effect objects are made here rather than at construction, so that a
  // component built only to be read or copied leaves no objects behind.
  focusEffect = MakeEffect("prefab/focus_mode_effect.json");
  focusEffectSprite = Hidden<SpriteComponent>(focusEffect);
  playerFocus = MakeEffect("prefab/player_focus.json");
  playerFocusSprite = Hidden<AnimationSpriteCom>(playerFocus);
  ultiFlash = MakeEffect("prefab/ulti_flash_effect.json");
  ultiFlashSprite = Hidden<AnimationSpriteCom>(ultiFlash);
  // The result is ignored, unlike for catch and end, because no later stage waits for the flash to
  // finish.
  BindEnd(ultiFlashSprite, "flash", &PlayerSlowTimeBehaviour::OnFlashEnd);
  ultiOverlay = MakeEffect("prefab/ulti_overlay.json");
  if (ultiOverlay) {
    const auto range = ultiOverlay->GetComponents<AnimationSpriteCom>();
    // The overlay may carry several animated sprites, so the two faces are told apart by texture
    // name. The first match of each wins, and a face that is not found is skipped later.
    for (auto it = range.first; it != range.second; ++it) {
      auto* sprite = static_cast<AnimationSpriteCom*>(*it);
      const std::string texture = sprite->GetTexture();
      if (!heroineFaceSprite && texture.find("YorineUltiFaceSpriteSheet") != std::string::npos) {
        heroineFaceSprite = sprite;
      } else if (!partnerFaceSprite && texture.find("RureridiUltiFaceSpriteSheet") != std::string::npos) {
        partnerFaceSprite = sprite;
      }
    }
  }
  Show(heroineFaceSprite, false);
  Show(partnerFaceSprite, false);
  throwObject = MakeEffect("prefab/ulti_yorine_throw.json");
  throwSprite = Hidden<AnimationSpriteCom>(throwObject);
  catchObject = MakeEffect("prefab/ulti_rureridi_catch.json");
  catchSprite = Hidden<AnimationSpriteCom>(catchObject);
  const bool catchBound = BindEnd(catchSprite, "catch", &PlayerSlowTimeBehaviour::OnCatchEnd);
  heroineIdleObject = MakeEffect("prefab/ulti_yorine_idle.json");
  heroineIdleSprite = Hidden<AnimationSpriteCom>(heroineIdleObject);
  partnerIdleObject = MakeEffect("prefab/ulti_rureridi_idle.json");
  partnerIdleSprite = Hidden<AnimationSpriteCom>(partnerIdleObject);
  endObject = MakeEffect("prefab/ulti_rureridi_end.json");
  endSprite = Hidden<AnimationSpriteCom>(endObject);
  const bool endBound = BindEnd(endSprite, "end", &PlayerSlowTimeBehaviour::ExitFocus);
  blackOverlay = MakeEffect("Prefab/black_overlay.json");
  Hidden<SpriteComponent>(blackOverlay);
  partnerFlash = MakeEffect("Prefab/rureridi_flash.json");
  if (AnimationSpriteCom* flash = Hidden<AnimationSpriteCom>(partnerFlash)) flash->afterEffect = true;
  // Without the catch and end animations focus mode would never leave its
  // opening or closing, and the enemies' time would stay held.
  effectsReady = catchBound && endBound;

  Show(focusEffectSprite, false);
  AIManager::Instance().Add(this);
}

// Rounds energy down to a multiple of 3 by integer division: 7 / 3 * 3 gives 6, and 2 gives 0.
// Without an owner or stats the budget is 0.
void PlayerSlowTimeBehaviour::UpdateBudget() {
  const BaseStatComponent* stats = owner ? owner->GetComponent<BaseStatComponent>() : nullptr;
  focusBudget = stats ? stats->energy / 3 * 3 : 0;
}

// A call while the mode is on returns true without touching the budget or replaying the throw. The
// budget is computed only after the refusals, so a refused call leaves the earlier value in place,
// and a start has at least 3.
bool PlayerSlowTimeBehaviour::StartFocus() {
  if (introRunning) return false;
  if (focusOn) return true;
  const BaseStatComponent* stats = owner ? owner->GetComponent<BaseStatComponent>() : nullptr;
  if (!stats || stats->energy < 3) return false;
  if (!effectsReady) {
    KB_LOG(LOG_ERROR, "PlayerSlowTimeBehaviour: focus mode refused, its effect animations are missing");
    return false;
  }
  UpdateBudget();
  BeginThrow();
  return true;
}

// Time slows and strokes lock from the throw on, while Global::focusActive waits for the catch to
// end. The player's own sprite and body stay off through the whole mode, until ExitFocus restores
// them.
void PlayerSlowTimeBehaviour::BeginThrow() {
  introRunning = true;
  const Vector2D player = PositionOf(owner);
  Show(throwSprite, true);
  Play(throwSprite, "throw");
  PlaceAt(throwObject, player);
  Show(catchSprite, true);
  Play(catchSprite, "catch");
  PlaceAt(catchObject, player + Vector2D(0.0f, 200.0f));
  AudioManager::Instance().PlaySound("Resources/Audio/SLASHULTIBEGIN.wav", 0.5f);
  if (owner) {
    Show(owner->GetComponent<AnimationSpriteCom>(), false);
    if (PhysicsCom* body = owner->GetComponent<PhysicsCom>()) body->enabled = false;
  }
  Global::slashLocked = true;
  Global::slowDownTime = true;
}

void PlayerSlowTimeBehaviour::OnCatchEnd() {
  Show(throwSprite, false);
  Show(catchSprite, false);
  Show(heroineIdleSprite, true);
  PlaceAt(heroineIdleObject, PositionOf(throwObject));
  Show(partnerIdleSprite, true);
  PlaceAt(partnerIdleObject, PositionOf(catchObject));
  Play(partnerFaceSprite, "flash");
  Play(heroineFaceSprite, "flash");
  Show(partnerFaceSprite, true);
  Show(heroineFaceSprite, true);
  PlaceAt(ultiFlash, PositionOf(owner));
  Show(ultiFlashSprite, true);
  Play(ultiFlashSprite, "flash");
  FocusOn();
  // Both focusOn and Global::focusActive are set before the event goes out, so listeners that read
  // them see the mode already on.
  Global::focusActive = true;
  EventDispatcher::Instance().Dispatch<bool>(true, TypedEvent::FocusMode);
  SpawnFocusOrbs();
  AudioManager::Instance().PlaySound("Resources/Audio/FOCUSMODESTART.wav", 0.5f);
  AudioManager::Instance().PlaySound("Resources/Audio/UISWORDSHEATH.wav", 0.8f);
}

void PlayerSlowTimeBehaviour::OnFlashEnd() { Show(ultiFlashSprite, false); }

void PlayerSlowTimeBehaviour::FocusOn() {
  focusOn = true;
  introRunning = false;
  Show(focusEffectSprite, false);
  if (!owner) return;
  if (BaseStatComponent* stats = owner->GetComponent<BaseStatComponent>()) stats->energyRecoveryRate = 0;
  if (PhysicsCom* body = owner->GetComponent<PhysicsCom>()) body->velocity.x = 0.0f;
}

void PlayerSlowTimeBehaviour::SpawnFocusOrbs() {
  phaseTimer = 0.0f;
  orbStart = Vector2D(620.0f, -320.0f);
  orbRowY = 250.0f;
  // One orb per point of budget. A prefab that fails is skipped before either push, which keeps
  // focusOrbs and orbPaths in step, index for index.
  for (int i = 0; i < focusBudget; ++i) {
    GameObject* orb = MakeEffect("Prefab/ulti_orb.json");
    if (!orb) continue;
    PlaceAt(orb, orbStart);
    if (SpherePS* trail = orb->GetComponent<SpherePS>()) trail->SetOffset(Vector2D() - CameraTranslation());
    focusOrbs.push_back(orb);

    // Centres the row: with a budget of 3, d runs -1, 0, 1, and with orbRowCentreX at 0 the
    // targets lie at x -60, 0 and 60.
    const float d = static_cast<float>(i) - static_cast<float>(focusBudget - 1) * 0.5f;
    OrbPath path;
    path.targetX = d * 60.0f + orbRowCentreX;
    path.targetY = orbRowY;
    // The tilt of the line between start and target. atan keeps it between -90 and 90 degrees,
    // which suits a start to the right of the target: for a target at x 0 the slope is 570 / -620,
    // about -42.6 degrees.
    path.angle = std::atan((path.targetY - orbStart.y) / (path.targetX - orbStart.x)) * 180.0f / kPi;
    const float dx = path.targetX - orbStart.x;
    const float dy = path.targetY - orbStart.y;
    path.halfDistance = std::sqrt(dx * dx + dy * dy) * 0.5f;
    // How far the arc bulges, random from -350 to 350. The sign picks the side of the straight
    // line, and values near 0 fly almost straight.
    path.radius = static_cast<float>(GameRand()) / static_cast<float>(kGameRandMax) * 700.0f - 350.0f;
    orbPaths.push_back(path);
  }
  orbFlightActive = true;
}

void PlayerSlowTimeBehaviour::Update(float dt) {
  if (orbFlightActive) {
    FlyOrbs(dt);
  } else if (slashPopActive) {
    phaseTimer += dt;
    if (phaseTimer >= slashPopInterval) PopSlash();
  }
}

// Moves each orb along half an ellipse that has the line from start to target as one axis. At
// theta 0 the local point lies towards the start, at pi towards the target. For a target at (0,
// 250) the midpoint is (310, -35); adding about (310, -285) gives the start (620, -320), and
// subtracting it gives the target.
void PlayerSlowTimeBehaviour::FlyOrbs(float dt) {
  // Clamping makes the last step end on u = 1, at the target. A duration of 0 also gives u = 1, so
  // the flight then ends in its first update.
  phaseTimer = std::min(phaseTimer + dt, orbFlyingDuration);
  const float u = orbFlyingDuration > 0.0f ? phaseTimer / orbFlyingDuration : 1.0f;
  // Cubing u starts the flight slowly and ends it fast: at half time theta is only pi / 8.
  const float theta = kPi * u * u * u;
  for (size_t i = 0; i < focusOrbs.size() && i < orbPaths.size(); ++i) {
    GameObject* orb = focusOrbs[i];
    const OrbPath& path = orbPaths[i];
    const float a = path.halfDistance;
    const float b = path.radius;
    const float phi = path.angle * kPi / 180.0f;
    const float lx = a * std::cos(theta);
    const float ly = b * std::sin(theta);
    const Vector2D local(ZeroTiny(lx * std::cos(phi) - ly * std::sin(phi)),
                         ZeroTiny(lx * std::sin(phi) + ly * std::cos(phi)));
    const Vector2D mid((orbStart.x + path.targetX) * 0.5f, (orbStart.y + path.targetY) * 0.5f);
    PlaceAt(orb, mid + local);
    const float s = 1.0f - 0.25f * u;
    orb->SetScale(Vector2D(s, s));
  }
  if (phaseTimer < orbFlyingDuration) return;
  Global::slashLocked = false;
  Show(partnerFaceSprite, false);
  Show(heroineFaceSprite, false);
  orbFlightActive = false;
  for (GameObject* orb : focusOrbs) {
    if (SpherePS* trail = orb->GetComponent<SpherePS>()) trail->Stop();
  }
}

// Takes the front orb out of both lists at once, so the next call spends the next one, though the
// object lives on until its fade ends. Energy drops by one even with no orb left, but not below 0.
void PlayerSlowTimeBehaviour::SpendFocusOrb() {
  if (!focusOrbs.empty()) {
    GameObject* orb = focusOrbs.front();
    const std::vector<SpriteComponent*> sprites = orb->GetSpriteComponents();
    if (sprites.empty()) {
      CleanupSystem::Instance().Destroy(orb);
    } else {
      SpriteComponent* sprite = sprites.front();
      TweenSystem& tweens = TweenSystem::Instance();
      // Elements 0 and 5 scale x and y, so the sprite grows to double size while it fades. The orb
      // is destroyed only when the fade ends, because the tweens write into its sprite until then.
      tweens.AddTween<float>(sprite, &sprite->modelView.m[0], EaseInCubic, nullptr, sprite->modelView.m[0] * 2.0f,
                             orbFadeDuration);
      tweens.AddTween<float>(sprite, &sprite->modelView.m[5], EaseInCubic, nullptr, sprite->modelView.m[5] * 2.0f,
                             orbFadeDuration);
      tweens.AddTween<float>(
          sprite, &sprite->alpha, EaseInCubic, [orb] { CleanupSystem::Instance().Destroy(orb); }, 0.0f,
          orbFadeDuration);
    }
    focusOrbs.erase(focusOrbs.begin());
    if (!orbPaths.empty()) orbPaths.erase(orbPaths.begin());
  }
  if (BaseStatComponent* stats = owner ? owner->GetComponent<BaseStatComponent>() : nullptr) {
    if (stats->energy > 0) --stats->energy;
  }
  AudioManager::Instance().PlaySound("Resources/Audio/SOULORBGET.wav", 0.6f);
}

void PlayerSlowTimeBehaviour::TakeFocusQueue(const std::vector<FocusQueueEntry>& queue) {
  queuedSlashes = queue;
  Timer<PlayerSlowTimeBehaviour>* timer =
      TimerManager::Instance().AddTimer<PlayerSlowTimeBehaviour>(this, &PlayerSlowTimeBehaviour::StartBlackFade, 0.3f, 1);
  timer->Start();
}

void PlayerSlowTimeBehaviour::StartBlackFade() {
  SpriteComponent* black = blackOverlay ? blackOverlay->GetComponent<SpriteComponent>() : nullptr;
  if (black) {
    black->alpha = 0.0f;
    black->afterEffect = true;
    black->visible = true;
  }
  // Strokes move to camera-relative positions and start dark, to be lit one at a time by PopSlash.
  // The shift back there cancels this one as long as the camera translation is the same at both
  // moments.
  for (const FocusQueueEntry& entry : queuedSlashes) {
    if (!entry.line) continue;
    if (GameObject* slash = entry.line->GetOwner()) slash->SetPosition(slash->GetPosition() + CameraTranslation());
    SetScreenFixed(entry.line, true);
    entry.line->visible = false;
    entry.line->alpha = 0.0f;
  }
  // Lighting starts once the screen is fully black, or at once when there is no overlay to fade.
  // Clearing phaseTimer makes the first stroke wait one slashPopInterval.
  auto lighting = [this] {
    slashPopActive = true;
    popIndex = 0;
    phaseTimer = 0.0f;
  };
  if (black) {
    TweenSystem::Instance().AddTween<float>(black, &black->alpha, EaseLinear, lighting, 1.0f, blackFadeDuration, this);
  } else {
    lighting();
  }
}

// Runs once per interval: a call lights the stroke at popIndex, and the call after the last stroke
// restores the scene instead. Three strokes therefore take four calls, and the sound plays on all
// four.
void PlayerSlowTimeBehaviour::PopSlash() {
  AudioManager::Instance().PlaySound("Resources/Audio/FOCUSBLADESHING.wav", 0.5f);
  TweenSystem& tweens = TweenSystem::Instance();
  if (popIndex >= 0 && static_cast<size_t>(popIndex) < queuedSlashes.size()) {
    const FocusQueueEntry entry = queuedSlashes[popIndex];
    ++popIndex;
    phaseTimer = 0.0f;
    GameObject* slash = entry.line ? entry.line->GetOwner() : nullptr;
    if (slash) slash->SetPositionZ(0.0f);
    if (entry.line) {
      tweens.AddTween<float>(entry.line, &entry.line->alpha, EaseLinear, nullptr, 1.0f, slashPopFadeDuration);
      entry.line->visible = true;
      entry.line->afterEffect = true;
    }
    if (AnimationSpriteCom* flash = partnerFlash ? partnerFlash->GetComponent<AnimationSpriteCom>() : nullptr) {
      const int code = entry.direction;
      // Codes 0, 1 and 7 mirror the sprite, so code 0 shows "left" flipped and code 4 shows it
      // unflipped. Codes 1, 3, 5 and 7 share "diagonal".
      flash->SetFlip(code == 0 || code == 1 || code == 7);
      flash->visible = true;
      const char* name = (code == 0 || code == 4) ? "left" : code == 2 ? "up" : code == 6 ? "down" : "diagonal";
      flash->Play(name, false, true);
      PlaceAt(partnerFlash, PositionOf(slash));
      tweens.AddTween<bool>(flash, &flash->visible, nullptr, false, slashPopFadeDuration);
    }
    return;
  }

  // Undoes StartBlackFade for the strokes before the overlay clears: world position, model element
  // and full alpha.
  for (const FocusQueueEntry& entry : queuedSlashes) {
    if (!entry.line) continue;
    entry.line->visible = true;
    entry.line->alpha = 1.0f;
    if (GameObject* slash = entry.line->GetOwner()) slash->SetPosition(slash->GetPosition() - CameraTranslation());
    SetScreenFixed(entry.line, false);
  }
  SpriteComponent* black = blackOverlay ? blackOverlay->GetComponent<SpriteComponent>() : nullptr;
  if (black) {
    tweens.AddTween<float>(
        black, &black->alpha, EaseLinear, [this] { StartEndAnimation(); }, 0.0f, blackFadeDuration, this);
  }
  slashPopActive = false;
  queuedSlashes.clear();
  if (!black) StartEndAnimation();
}

// Sets introRunning again for the closing, so StartFocus is refused, and locks strokes until the
// end animation calls ExitFocus.
void PlayerSlowTimeBehaviour::StartEndAnimation() {
  Show(partnerIdleSprite, false);
  Show(endSprite, true);
  Play(endSprite, "end");
  PlaceAt(endObject, PositionOf(partnerIdleObject));
  introRunning = true;
  Global::slashLocked = true;
}

void PlayerSlowTimeBehaviour::ExitFocus() {
  Show(heroineIdleSprite, false);
  Show(endSprite, false);
  focusOn = false;
  introRunning = false;
  // The global flags are cleared before the event goes out, so listeners already find time running
  // and strokes unlocked.
  Global::slowDownTime = false;
  Global::slashLocked = false;
  Global::focusActive = false;
  Show(focusEffectSprite, false);
  if (owner) {
    Show(owner->GetComponent<AnimationSpriteCom>(), true);
    if (PhysicsCom* body = owner->GetComponent<PhysicsCom>()) body->enabled = true;
  }
  Show(playerFocusSprite, false);
  EventDispatcher::Instance().Dispatch<bool>(false, TypedEvent::FocusMode);
  CameraManager::Instance().Shake(0.5f, 30.0f);
  AudioManager::Instance().PlaySound("Resources/Audio/FOCUSEXIT.wav", 0.5f);
}

int RegisterPlayerSlowTimeBehaviourProperties() {
  RegisterFieldProperty("PlayerSlowTimeBehaviour", "OrbFlyingDuration", &PlayerSlowTimeBehaviour::orbFlyingDuration);
  RegisterFieldProperty("PlayerSlowTimeBehaviour", "OrbFadeDuration", &PlayerSlowTimeBehaviour::orbFadeDuration);
  RegisterFieldProperty("PlayerSlowTimeBehaviour", "BlackFadeDuration", &PlayerSlowTimeBehaviour::blackFadeDuration);
  RegisterFieldProperty("PlayerSlowTimeBehaviour", "SlashPopFadeDuration",
                        &PlayerSlowTimeBehaviour::slashPopFadeDuration);
  RegisterFieldProperty("PlayerSlowTimeBehaviour", "SlashPopInterval", &PlayerSlowTimeBehaviour::slashPopInterval);
  return 0;
}

namespace {
// Initialising this constant runs the registration during static initialisation; the returned 0
// only gives it a value.
const int registered = RegisterPlayerSlowTimeBehaviourProperties();
}
