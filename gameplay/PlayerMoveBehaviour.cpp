/*
 * Runs the player's movement as a state machine and plays the sequences for being hurt, dying and
 * being ambushed. Update turns keys into `walkSpeed`, a state and the body's velocity, while
 * contact handlers report through `touching` and `grounded` what she stands on. Losing the last
 * hit point leads to Die, from where fades and animation ends hand control on until the game is
 * over. Initialize has to come first, since it caches the owner's components and makes the
 * overlays and the banner that those sequences show.
 */
#include "gameplay/PlayerMoveBehaviour.h"

#include <cstdlib>
#include <string>

#include "engine/ObjectTag.h"
#include "engine/Random.h"
#include "engine/AIManager.h"
#include "engine/AudioManager.h"
#include "engine/Easing.h"
#include "engine/EventDispatcher.h"
#include "engine/GameObject.h"
#include "engine/GameObjectEvent.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/InputManager.h"
#include "engine/InputState.h"
#include "engine/Logger.h"
#include "engine/PropertyRegistration.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/GameTypedEvent.h"
#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "physics/CollisionLayer.h"
#include "physics/PhysicsCom.h"
#include "physics/PhysicsManager.h"
#include "platform/VirtualKeys.h"
#include "render/AnimationSpriteCom.h"
#include "render/CameraManager.h"
#include "render/ConePS.h"
#include "render/SpriteComponent.h"

namespace {

// Die compares its damage with this exact amount and then goes straight to the black fade, without
// the red flash and the death animations.
constexpr int kFallDamage = 999999;
constexpr float kHurtTime = 0.3f;
constexpr float kSplatterOffset = 110.0f;

void PlaySound(const std::string& path, float volume) { AudioManager::Instance().PlaySound(path, volume); }

bool Held(int key) {
  const InputState* keys = InputManager::Instance().state;
  return keys && keys->down[key];
}

bool Taken(int key) { return InputManager::Instance().IsKeyTriggered(key); }

// A prefab with every component initialised, or null (reported by the factory).
GameObject* MakeEffect(const char* path) {
  GameObject* object = GameObjectFactory::Instance().CreatePrefab(path);
  if (object) object->InitializeComponents();
  return object;
}

}  // namespace

PlayerMoveBehaviour::PlayerMoveBehaviour() {
  messageHandlers[MESSAGE_COLLISION] = [this](GameObject* other) { OnPlatformContact(other); };
  eventHandlers[EVENT_COLLISION] = [] {};
  eventHandlers[EVENT_TILE_CONTACT] = [this] { OnTileContact(); };
  // The stats report the last hit point however it was lost (an explosion
  // hurts them directly, not through TakeDamage).
  eventHandlers[EVENT_DEATH] = [this] { Die(0); };
  footstepTimer = TimerManager::Instance().AddTimer<PlayerMoveBehaviour>(this, 0.35f, 1);
}

PlayerMoveBehaviour::~PlayerMoveBehaviour() {
  TimerManager::Instance().RemoveOwner(this);
  // FadeAlpha registers its tweens under the plain `this`, so that address has to be in the list.
  // A tween left behind would call a method of a destroyed component.
  const void* self[] = {this, dynamic_cast<const void*>(this)};
  TweenSystem::Instance().RemoveOwners(self);
}

void PlayerMoveBehaviour::Initialize() {
  GameObject* player = GetOwner();
  stats = player ? player->GetComponent<BaseStatComponent>() : nullptr;
  physics = player ? player->GetComponent<PhysicsCom>() : nullptr;
  sprite = player ? player->GetComponent<AnimationSpriteCom>() : nullptr;
  if (stats) {
    moveSpeed = static_cast<float>(stats->moveSpeed);
    jumpSpeed = stats->jumpSpeed;
  }
  touching = dead = false;
  // Set before any contact has been reported, so she can jump from the first frame.
  grounded = true;
  dashTimer = 0.0f;
  hurtTimer = 0.0f;
  SetIdle();
  // These flags are global and outlast the component, so a new player has to clear what the last
  // death left in them.
  Global::gameOver = false;
  Global::playerDead = false;
  Global::effectAmount = 0.0f;
  onPlatform = false;

  damageEffect = MakeEffect("prefab/player_damage_effect.json");
  damageEffectSprite = damageEffect ? damageEffect->GetComponent<AnimationSpriteCom>() : nullptr;
  if (damageEffectSprite) damageEffectSprite->visible = false;  // until a hit plays it

  ambushBanner = MakeEffect("prefab/player_ambush.json");
  ambushSprite = ambushBanner ? ambushBanner->GetComponent<AnimationSpriteCom>() : nullptr;
  if (SpriteComponent* banner = BannerSprite()) banner->alpha = 0.0f;
  if (ambushSprite) {
    if (Animation* alert = ambushSprite->FindAnimation("alert")) {
      // The banner is an object of its own and its animation may end after this component is gone;
      // the callback does nothing once the token has expired.
      std::weak_ptr<int> token = alive;
      alert->onEnd = [this, token] {
        if (!token.expired() && ambushTimer) ambushTimer->Start();
      };
    }
  }
  // Initialising again keeps the timer that is already there.
  if (!ambushTimer) {
    ambushTimer = TimerManager::Instance().AddTimer<PlayerMoveBehaviour>(
        this, &PlayerMoveBehaviour::StartAmbushFade, 0.5f, 1);
  }

  redOverlay = MakeEffect("Prefab/red_overlay.json");
  if (SpriteComponent* red = OverlaySprite(redOverlay)) red->visible = false;
  blackOverlay = MakeEffect("Prefab/black_overlay.json");
  if (SpriteComponent* black = OverlaySprite(blackOverlay)) black->visible = false;
}

// ------------------------------------------------------------------ update

void PlayerMoveBehaviour::EnsureTileContactBit() {
  GameObject* player = GetOwner();
  auto* collider = player ? player->GetComponent<ColliderComponent>() : nullptr;
  // Without this bit she would stop colliding with the tile map she stands on.
  if (collider && !(collider->collideMask & CollisionLayer::TileMap)) collider->collideMask |= CollisionLayer::TileMap;
}

// While Global::slowDownTime is set, walking and the hurt time stand still, but the dash cooldown,
// the death check and the cheats go on.
void PlayerMoveBehaviour::Update(float dt) {
  if (!onPlatform) EnsureTileContactBit();
  onPlatform = false;
  dashTimer -= dt;

  if (stats && stats->hitpoint <= 0) {
    // Hurt past death without TakeDamage and before the stats' death event
    // arrived: the same death sequence, once.
    KB_LOG(LOG_INFO, "NOT SUPPOSED TO BE HERE~");
    state = MOVE_DEAD;
    Die(0);
  } else if (!Global::slowDownTime) {
    hurtTimer -= dt;
    // During the hurt time no input is read and walkSpeed is not written to the body, so the stop
    // made by TakeDamage is not undone here.
    if (hurtTimer > 0.0f) {
      if (sprite) sprite->Play("hit", false, true);
    } else {
      // Cleared on each frame outside the hurt time, so invulnerability that other code sets on
      // these stats lasts no longer than the next such frame.
      if (stats) stats->invulnerable = false;
      switch (state) {
        case MOVE_IDLE:
          // The order counts: HandleWalkInput sets the speed StartWalk reads, and the jump comes
          // last because StartWalk would otherwise overwrite MOVE_AIR with MOVE_WALK.
          HandleWalkInput();
          StartWalk();
          HandleJumpInput();
          break;
        case MOVE_WALK:
          HandleWalkInput();
          StartWalk();
          HandleJumpInput();
          // Asked after StartWalk for the same reason: the state and animation of a dash must not
          // be replaced by those of the walk.
          HandleDashInput();
          PlayFootstep();
          break;
        case MOVE_DASH: {
          const CameraManager& camera = CameraManager::Instance();
          const float x = GetOwner() ? GetOwner()->GetPosition().x : 0.0f;
          // Leaving the camera's range or losing input cuts the dash short; otherwise its speed is
          // set anew each frame.
          if (x < camera.minX || x > camera.maxX || !camera.inputEnabled) {
            walkSpeed = 0.0f;
            SetIdle();
          } else {
            // A flipped sprite faces right, hence the positive speed.
            walkSpeed = sprite && sprite->IsFlipped() ? dashSpeed : -dashSpeed;
          }
          // The dash lasts as long as its animation; dashTimer only measures the wait before the
          // next one.
          if (sprite && sprite->IsFinished()) SetIdle();
          break;
        }
        case MOVE_AIR:
          HandleWalkInput();
          // Velocity turns negative on the way down. The flag limits the sound to once per fall
          // and is reset by the contact handlers on landing.
          if (physics && physics->velocity.y < 0.0f && !fallSoundPlayed) {
            fallSoundPlayed = true;
            PlaySound("Resources/Audio/YORINEFALL.wav", 0.7f);
          }
          break;
        default:
          break;
      }
      // Only the horizontal part is set, which leaves jumping and falling to the physics.
      if (physics) physics->velocity.x = walkSpeed;
    }
  }

  // Cleared after the input code has read it, so a contact has to be reported again before the
  // next Update.
  touching = false;
  UpdateCheats();
}

void PlayerMoveBehaviour::UpdateCheats() {
  if (!Global::cheatsEnabled) return;
  if (Taken(VK::NUMPAD0) && stats) stats->hitpoint = stats->maxHitpoint;
  if (Taken(VK::NUMPAD0 + 1) && stats) {
    stats->energy += 1;
    if (stats->energy > stats->maxEnergy) stats->energy = stats->maxEnergy;
  }
  if (Taken(VK::NUMPAD0 + 2) && stats) stats->hitpoint = 1;
  if (Taken(VK::NUMPAD0 + 3)) Global::godMode = !Global::godMode;
}

void PlayerMoveBehaviour::HandleWalkInput() {
  const bool left = Held('A') || Held(VK::LEFT);
  const bool right = Held('D') || Held(VK::RIGHT);
  const CameraManager& camera = CameraManager::Instance();
  const float x = GetOwner() ? GetOwner()->GetPosition().x : 0.0f;

  if (left && right) {
    // With both directions held she keeps going the way she last faced: a facing of -1 and a
    // moveSpeed of 200 give -200.
    walkSpeed = static_cast<float>(facing) * moveSpeed;
    if (sprite) sprite->SetFlip(facing == 1);
  } else if (left) {
    // Only the limit ahead of her is tested, so at the left edge she can still walk off to the
    // right.
    if (x > camera.minX && camera.inputEnabled) {
      facing = -1;
      walkSpeed = -moveSpeed;
      if (sprite) sprite->SetFlip(false);
    } else {
      walkSpeed = 0.0f;
    }
  } else if (right) {
    if (camera.maxX > x && camera.inputEnabled) {
      facing = 1;
      walkSpeed = moveSpeed;
      if (sprite) sprite->SetFlip(true);
    } else {
      walkSpeed = 0.0f;
    }
  } else if (touching) {
    walkSpeed = 0.0f;
    SetIdle();
  }
  // In the air with nothing held the speed is kept.
}

void PlayerMoveBehaviour::StartWalk() {
  // An exact comparison is enough, because standing still is stored as a literal zero and not
  // computed.
  if (walkSpeed == 0.0f) return;
  state = MOVE_WALK;
  if (sprite) sprite->Play("walk", false, true);
}

void PlayerMoveBehaviour::SetIdle() {
  state = MOVE_IDLE;
  if (sprite) sprite->Play("idle", false, true);
}

void PlayerMoveBehaviour::PlayGrunt() {
  // Remainders 0, 1 and 2 pass, so roughly three calls in ten make a sound.
  if (GameRand() % 10 > 2) return;
  PlaySound("Resources/Audio/YORINEGRUNT_0" + std::to_string(GameRand() % 2 + 1) + ".wav", 0.3f);
}

void PlayerMoveBehaviour::HandleJumpInput() {
  if (!grounded) return;
  // The first key pressed is taken; the others are not asked.
  const bool jump = Taken(VK::SPACE) || Taken('W') || Taken(VK::UP);
  if (!jump || !CameraManager::Instance().inputEnabled) return;
  if (sprite) sprite->Play("jump", true, true);
  if (physics) physics->velocity.y = jumpSpeed;
  state = MOVE_AIR;
  // Stays false until a contact on her bottom side, which rules out a second jump in the air.
  grounded = false;
  PlaySound("Resources/Audio/YORINEJUMP.wav", 0.5f);
  PlayGrunt();
}

void PlayerMoveBehaviour::HandleDashInput() {
  // Returns before any tap time is stored, so taps made during the cooldown do not count toward a
  // double tap.
  if (dashTimer > 0.0f) return;
  if (Taken('A') || Taken(VK::LEFT)) {
    // With a requirement of 0.25, taps at 10.0 and 10.2 seconds make a dash. The new time is
    // stored only after the test, or each tap would be compared with itself.
    if (Global::totalTime - lastLeftPress <= doubleTapSpeedRequirement) Dash(0);
    lastLeftPress = Global::totalTime;
  } else if (Taken('D') || Taken(VK::RIGHT)) {
    if (Global::totalTime - lastRightPress <= doubleTapSpeedRequirement) Dash(1);
    lastRightPress = Global::totalTime;
  }
}

void PlayerMoveBehaviour::Dash(int direction) {
  if (!stats || stats->energy < dashCost) return;
  stats->energy -= dashCost;
  if (sprite) {
    // The flip comes first because the dash speed below takes its sign from it.
    sprite->SetFlip(direction == 1);
    sprite->Play("dash", false, true);
  }
  const CameraManager& camera = CameraManager::Instance();
  const float x = GetOwner() ? GetOwner()->GetPosition().x : 0.0f;
  if ((x > camera.minX || camera.maxX > x) && camera.inputEnabled) {
    walkSpeed = sprite && sprite->IsFlipped() ? dashSpeed : -dashSpeed;
    state = MOVE_DASH;
    dashTimer = dashCD;
  } else {
    walkSpeed = 0.0f;
    state = MOVE_IDLE;  // the energy stays spent
  }
  PlaySound("Resources/Audio/YORINEDASH.wav", 0.5f);
  PlayGrunt();
}

void PlayerMoveBehaviour::PlayFootstep() {
  // The timer runs for 0.35 seconds, which at 60 frames a second lets a step sound about every
  // 21st frame of walking.
  if (!footstepTimer || footstepTimer->IsRunning()) return;
  footstepTimer->Start();
  PlaySound("Resources/Audio/YORINERUNDIRT_0" + std::to_string(GameRand() % 3 + 1) + ".wav", 0.3f);
}

// ---------------------------------------------------------------- contacts

void PlayerMoveBehaviour::OnTileContact() {
  touching = true;
  GameObject* player = GetOwner();
  auto* collider = player ? player->GetComponent<ColliderComponent>() : nullptr;
  const AABB* box = collider ? collider->GetFirstAABB() : nullptr;
  // Walls and ceilings count as touching, but only a contact from below makes her grounded and
  // able to jump again.
  if (!box || !(box->contactSides & SIDE_BOTTOM)) return;
  grounded = true;
  fallSoundPlayed = false;
  // After her death this contact must not put the idle animation over the death sequence.
  if (state == MOVE_AIR && !Global::playerDead) SetIdle();
}

void PlayerMoveBehaviour::OnPlatformContact(GameObject* other) {
  if (!other || other->tag != ObjectTag::Platform) return;
  touching = true;
  GameObject* player = GetOwner();
  auto* collider = player ? player->GetComponent<ColliderComponent>() : nullptr;
  const AABB* box = collider ? collider->GetFirstAABB() : nullptr;
  if (!box || !(box->contactSides & SIDE_BOTTOM)) return;
  grounded = true;
  fallSoundPlayed = false;
  if (state == MOVE_AIR) SetIdle();
}

// ------------------------------------------------------------ damage, heal

void PlayerMoveBehaviour::TakeDamage(int damage, float sourceX) {
  // A hit has no effect in god mode, after death, during the hurt time (through `invulnerable`) or
  // at any point of a dash.
  if (Global::godMode || !stats || stats->hitpoint <= 0 || stats->invulnerable || state == MOVE_DASH) return;
  GameObject* player = GetOwner();
  if (!player) return;
  stats->TakeDamage(damage);
  stats->OnHit();

  // The blood splashes on the side away from the attacker.
  const Vector2D at = player->GetPosition();
  // The source's position loses its fraction first, so 100.7 is compared as 100.
  const bool awayRight = at.x > static_cast<float>(static_cast<int>(sourceX));
  if (damageEffect) {
    damageEffect->SetPosition(Vector2D(awayRight ? at.x + kSplatterOffset : at.x - kSplatterOffset, at.y));
  }
  if (damageEffectSprite) {
    damageEffectSprite->SetFlip(awayRight);
    damageEffectSprite->visible = true;
    damageEffectSprite->Play("splatter", true, true);
  }
  PlaySound("Resources/Audio/YORINEHURT0" + std::to_string(GameRand() % 3 + 1) + ".wav", 0.3f);

  // The two belong together: Update drops `invulnerable` on the first frame that finds hurtTimer
  // used up.
  hurtTimer = kHurtTime;
  stats->invulnerable = true;
  if (physics) {
    physics->force = Vector2D(0.0f, 0.0f);
    physics->velocity = Vector2D(0.0f, 0.0f);
  }

  if (stats->hitpoint > 0) return;
  Die(damage);
}

void PlayerMoveBehaviour::Die(int damage) {
  GameObject* player = GetOwner();
  // TakeDamage, the death event and Update can each lead here for the same death. The first call
  // sets `dead` and later ones stop at this test, as does a call made while she still has hit
  // points.
  if (dead || !player || !stats || stats->hitpoint > 0) return;
  const Vector2D at = player->GetPosition();
  EventDispatcher::Instance().Dispatch<Vector2D>(at, GameTypedEvent::PlayerDeath);
  Global::playerDead = true;
  dead = true;
  // She keeps standing on the tile map, but nothing else touches her.
  if (auto* collider = player->GetComponent<ColliderComponent>()) collider->collideMask = CollisionLayer::TileMap;
  AudioManager::Instance().FadeOutMusic();
  AIManager::Instance().Pause();
  if (damage == kFallDamage) {
    FadeToBlack();
    return;
  }
  if (sprite) sprite->Play("hit", false, true);
  SpriteComponent* red = OverlaySprite(redOverlay);
  if (red) red->visible = true;
  // The ordinary death goes on from here: one second of fading red, then "dead1", then "dead2",
  // then a second of fading to black, then the game over.
  FadeAlpha(red, 1.0f, 0.0f, &PlayerMoveBehaviour::PlayDeathFall);
}

void PlayerMoveBehaviour::PlayDeathFall() {
  Animation* fall = sprite ? sprite->FindAnimation("dead1") : nullptr;
  // Set before the animation is played, so that its end finds the handler in place.
  if (fall) fall->onEnd = [this] { PlayDeathLanding(); };
  if (sprite) sprite->Play("dead1", false, true);  // a missing one is logged
  PlaySound("Resources/Audio/YORINEDEATH.wav", 1.0f);
  // Without the animation there is no end to wait for.
  if (!fall) PlayDeathLanding();
}

void PlayerMoveBehaviour::PlayDeathLanding() {
  Animation* landing = sprite ? sprite->FindAnimation("dead2") : nullptr;
  if (landing) landing->onEnd = [this] { FadeToBlack(); };
  if (sprite) sprite->Play("dead2", false, true);
  PlaySound("Resources/Audio/YORINEDEATHLANDING.wav", 1.0f);
  if (!landing) FadeToBlack();
}

void PlayerMoveBehaviour::FadeToBlack() {
  SpriteComponent* black = OverlaySprite(blackOverlay);
  if (black) black->visible = true;
  // The game over is raised only when the black overlay has become opaque.
  FadeAlpha(black, 0.0f, 1.0f, &PlayerMoveBehaviour::StartGameOver);
}

void PlayerMoveBehaviour::StartGameOver() {
  Global::gameOver = true;
  PlaySound("Resources/Audio/GAMEOVER.wav", 0.5f);
}

void PlayerMoveBehaviour::Heal(int amount) {
  if (stats) {
    // Adds up to the maximum with the green blink, as the stats' own heal.
    stats->Heal(amount);
  }
  GameObject* player = GetOwner();
  if (auto* sparkle = player ? player->GetComponent<ConePS>() : nullptr) sparkle->Play();
}

// ------------------------------------------------------------------ ambush

void PlayerMoveBehaviour::PlayAmbushAlert() {
  if (ambushSprite) ambushSprite->Play("alert", true, true);
  if (SpriteComponent* banner = BannerSprite()) banner->alpha = 1.0f;
  // The AI stays paused until OnAmbushFaded resumes it: for the length of the alert, half a second
  // on the timer and one second of fading.
  AIManager::Instance().Pause();
  CameraManager::Instance().StartAmbush(true);
  PlaySound("Resources/Audio/GUIAMBUSH.wav", 0.55f);
  // A banner without an "alert" animation has no end to wait for.
  const bool waits = ambushSprite && ambushSprite->FindAnimation("alert");
  if (!waits && ambushTimer) ambushTimer->Start();
}

void PlayerMoveBehaviour::StartAmbushFade() {
  SpriteComponent* banner = BannerSprite();
  // Starts from the alpha the banner has now, so the fade begins without a jump.
  FadeAlpha(banner, banner ? banner->alpha : 1.0f, 0.0f, &PlayerMoveBehaviour::OnAmbushFaded);
}

void PlayerMoveBehaviour::OnAmbushFaded() {
  AIManager::Instance().Resume();
  PhysicsManager::Instance().startIndex = 0;
}

// ----------------------------------------------------------------- helpers

void PlayerMoveBehaviour::FadeAlpha(SpriteComponent* target, float from, float to,
                                    void (PlayerMoveBehaviour::*next)()) {
  // Without a sprite the tween runs on standInAlpha for the same second, so `next` is still called
  // and the sequence does not get stuck on a missing overlay.
  float* value = target ? &target->alpha : &standInAlpha;
  *value = from;
  // The sprite holds the tween that changes it, while the last argument of AddTween names this
  // component as owner, which is how the destructor finds the tween.
  BaseComponent* holder = target ? static_cast<BaseComponent*>(target) : this;
  TweenSystem::Instance().AddTween<float>(holder, value, EaseLinear, [this, next] { (this->*next)(); }, to, 1.0f,
                                          static_cast<const void*>(this));
}

SpriteComponent* PlayerMoveBehaviour::BannerSprite() const {
  if (ambushSprite) return ambushSprite;
  if (!ambushBanner) return nullptr;
  // A banner without an animated sprite is still faded through its first sprite of another kind.
  const auto sprites = ambushBanner->GetSpriteComponents();
  return sprites.empty() ? nullptr : sprites.front();
}

SpriteComponent* PlayerMoveBehaviour::OverlaySprite(GameObject* overlay) const {
  if (!overlay) return nullptr;
  if (auto* plain = overlay->GetComponent<SpriteComponent>()) return plain;
  const auto sprites = overlay->GetSpriteComponents();
  return sprites.empty() ? nullptr : sprites.front();
}

int RegisterPlayerMoveBehaviourProperties() {
  RegisterFieldProperty("PlayerMoveBehaviour", "DoubleTapSpeedRequirement", &PlayerMoveBehaviour::doubleTapSpeedRequirement);
  RegisterFieldProperty("PlayerMoveBehaviour", "DashCost", &PlayerMoveBehaviour::dashCost);
  RegisterFieldProperty("PlayerMoveBehaviour", "DashSpeed", &PlayerMoveBehaviour::dashSpeed);
  RegisterFieldProperty("PlayerMoveBehaviour", "DashCD", &PlayerMoveBehaviour::dashCD);
  return 0;
}

namespace {
// Exists for its initialiser, which registers the properties during static initialisation without
// a call from elsewhere.
const int registered = RegisterPlayerMoveBehaviourProperties();
}
