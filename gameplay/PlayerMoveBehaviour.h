#pragma once
#include <cstdint>
#include <memory>

#include "engine/Component.h"
#include "engine/Timer.h"

class AnimationSpriteCom;
class BaseStatComponent;
class GameObject;
class PhysicsCom;
class SpriteComponent;

// PlayerMoveBehaviour::state.
enum PlayerMoveState : int32_t {
  MOVE_IDLE = 0,
  MOVE_WALK = 1,
  MOVE_DASH = 2,
  MOVE_AIR = 3,
  MOVE_DEAD = 5,  // 4 is not used
};

// The heroine's body: walking inside the camera limits, jumping and landing,
// the double-tap dash paid with energy, footsteps, the hurt reaction, the
// death sequence that ends in the game-over state, the health pick-up's heal,
// the ambush banner and the debug cheat keys. Nothing updates it by itself:
// the player controller (PlayerState) calls Update once a frame while the
// heroine has control.
class PlayerMoveBehaviour : public Component<PlayerMoveBehaviour> {
 public:
  // Binds the contact handlers and makes the footstep timer.
  PlayerMoveBehaviour();
  PlayerMoveBehaviour(const PlayerMoveBehaviour&) = delete;
  PlayerMoveBehaviour& operator=(const PlayerMoveBehaviour&) = delete;
  // Drops its timers and tweens; the effect objects are the state's.
  ~PlayerMoveBehaviour() override;

  // A level start: alive again, idle, the screen effect off; makes the
  // damage splatter, ambush banner and the red and black overlays.
  void Initialize() override;
  void Update(float dt);
  // At most one footstep sound every 0.35 s.
  void PlayFootstep();
  // How enemies, projectiles and hazards hurt the heroine; the source's x
  // decides the side of the splatter. Running out of hit points starts the
  // death sequence; 999999 (a fall out of the level) fades to black at once.
  void TakeDamage(int damage, float sourceX);
  // The death sequence, once, when the hit points are gone however they were
  // lost; the fall's damage (999999) fades to black at once.
  void Die(int damage);
  void Heal(int amount);
  void PlayAmbushAlert();

  // Contacts (object event 2 and message 0).
  void OnTileContact();
  void OnPlatformContact(GameObject* other);

  // The steps of the death and ambush sequences, each started by the end of
  // the one before.
  void PlayDeathFall();
  void PlayDeathLanding();
  void FadeToBlack();
  void StartGameOver();
  void StartAmbushFade();
  void OnAmbushFaded();

  int32_t state = MOVE_IDLE;
  bool onPlatform = false;  // set by a moving platform carrying the heroine
  float doubleTapSpeedRequirement = 0.0f;
  float dashSpeed = 0.0f;
  float dashCD = 0.0f;
  float dashTimer = 0.0f;
  float moveSpeed = 0.0f;
  float jumpSpeed = 0.0f;
  float walkSpeed = 0.0f;
  int dashCost = 0;
  PhysicsCom* physics = nullptr;
  AnimationSpriteCom* sprite = nullptr;
  BaseStatComponent* stats = nullptr;
  bool grounded = false;
  bool fallSoundPlayed = false;
  bool touching = false;
  bool dead = false;
  float hurtTimer = 0.0f;
  float lastLeftPress = 0.0f;
  float lastRightPress = 0.0f;
  int8_t facing = 0;  // 1 right, -1 left
  Timer<PlayerMoveBehaviour>* footstepTimer = nullptr;  // owned by TimerManager
  GameObject* damageEffect = nullptr;
  AnimationSpriteCom* damageEffectSprite = nullptr;
  GameObject* ambushBanner = nullptr;
  AnimationSpriteCom* ambushSprite = nullptr;
  Timer<PlayerMoveBehaviour>* ambushTimer = nullptr;  // owned by TimerManager
  GameObject* redOverlay = nullptr;
  GameObject* blackOverlay = nullptr;

 private:
  void HandleWalkInput();
  void StartWalk();
  void SetIdle();
  void HandleJumpInput();
  void HandleDashInput();
  void Dash(int direction);
  void UpdateCheats();
  void PlayGrunt();
  void EnsureTileContactBit();
  // Tweens the sprite's alpha (or, without a sprite, a stand-in value, so the
  // sequence keeps its timing) and runs `next` at the end.
  void FadeAlpha(SpriteComponent* target, float from, float to, void (PlayerMoveBehaviour::*next)());
  // The sprite that draws the banner, whatever its kind.
  SpriteComponent* BannerSprite() const;
  SpriteComponent* OverlaySprite(GameObject* overlay) const;

  float standInAlpha = 0.0f;
  // Callbacks kept by other objects' animations check that this is alive.
  std::shared_ptr<int> alive = std::make_shared<int>(0);
};

int RegisterPlayerMoveBehaviourProperties();
