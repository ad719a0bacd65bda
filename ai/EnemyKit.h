#pragma once
#include <string>

#include "engine/Timer.h"
#include "engine/Vector2D.h"

class AIComponent;
class GameObject;
class SpriteComponent;

// The pieces every enemy shares: its effect objects, the shared questions at
// the top of its tree, the death steps and the focus-mode particle effect.
// The enemies hold their own fields; these take what they need.
class EnemyKit {
 public:
  static constexpr const char* kStunEffect = "prefab/stun_effect.json";
  static constexpr const char* kDeathEffect = "prefab/enemy_death_effect.json";
  static constexpr const char* kSplashEffect = "prefab/splash_effect.json";
  static constexpr const char* kKappaDeathSound = "resources/audio/KAPPADEATH.wav";
  static constexpr const char* kKappaSplashSound = "resources/audio/KAPPAJUMPFROMWATER.wav";

  // A spawned object with its components initialised, or null when the prefab
  // cannot be made.
  static GameObject* Spawn(const std::string& prefab);
  // The stars, with their sprite hidden.
  static GameObject* CreateStunEffect();
  // The splatter, hidden, destroying itself at the end of "splatter".
  static GameObject* CreateDeathEffect();
  // The water splash, hidden until PlaySplash and again once "splash" ends.
  static GameObject* CreateSplashEffect();
  static void PlaySplash(GameObject* splashEffect, const Vector2D& at);

  // Hit points at 0 or below; an object without stats never dies here.
  static bool IsDead(const GameObject* owner);
  static void SetInvulnerable(GameObject* owner, bool on);
  // The hit blink, and the "dead" animation once the hit points are gone.
  static void OnHit(GameObject* owner);
  static float MoveSpeed(const GameObject* owner);
  static int Damage(const GameObject* owner);
  static void SetVelocity(GameObject* owner, const Vector2D& velocity);
  static void SetVelocityX(GameObject* owner, float x);
  static Vector2D Velocity(const GameObject* owner);
  static void EnablePhysics(GameObject* owner, bool on);

  // The plain sprite, or else the first sprite of any kind: the shipped
  // effects and projectiles are drawn by animated sprites.
  static SpriteComponent* FirstSprite(const GameObject* object);
  static void ShowSprite(GameObject* effect, bool visible);
  // x and y of `at`, the effect's own depth kept.
  static void MoveTo(GameObject* effect, const Vector2D& at);

  // The first cone system's burst.
  static void StartDeathBurst(GameObject* owner);
  // Shows the splatter at `at` and plays it.
  static void PlaySplatter(GameObject* deathEffect, const Vector2D& at);
  static void DropOrb(const Vector2D& at);
  // The front camera event's kill count, when there is an event and the dying
  // enemy is a member of the ambush that fills the arena: enemies that
  // followed her in must not open it while a wave is still to come.
  static void NotifyCamera(const AIComponent& dying);
  static void CountKill();
  // The end every stunnable enemy's death shares: the hit flash, the stun
  // effect hidden, the splatter at `at`, the orb roll, the arena's count and
  // the board's kill.
  static void FallDead(const AIComponent& dying, GameObject* stunEffect, GameObject* deathEffect, const Vector2D& at,
                       bool dropOrb);
  // The object's second particle system on or off.
  static void SetFocusEffect(GameObject* owner, bool on);
  // The slash blocking follows the sprite's facing.
  static void SyncTakeHitFacing(GameObject* owner, bool flipped);
  // Hits the player through its movement behaviour, when it has one.
  static void HurtPlayer(GameObject* player, int damage, float sourceX);

  // What the shooters set on their projectiles.
  static void SetArrowDamage(GameObject* arrow, int damage);
  static void SetFireBallDamage(GameObject* fireball, int damage);
  // The hit stop of an obstacle take-hit behaviour holds a jump at its top.
  static bool HitStopRunning(const GameObject* owner);

  // Total running time since the last Start after a Stop; 0 without a clock.
  template <typename T>
  static float Time(const Timer<T>* clock) {
    return clock ? clock->total : 0.0f;
  }
  template <typename T>
  static void Start(Timer<T>* clock) {
    if (clock) clock->Start();
  }
  template <typename T>
  static void Stop(Timer<T>* clock) {
    if (clock) clock->Stop();
  }

  static float DistanceSquared(const Vector2D& a, const Vector2D& b);
  // Toward zero, held inside the int range (far-off positions must not wrap).
  static int Truncate(float value);
};
