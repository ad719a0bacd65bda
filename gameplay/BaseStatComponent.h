#pragma once
#include <map>
#include <string>

#include "engine/Component.h"
#include "engine/Timer.h"
#include "engine/Vector3D.h"

// Hit points, energy and the other stats of a fighter or a destructible
// object, and the common reaction to being hurt or healed: a blinking tint,
// the death event, and (for all but the player) the "dead" animation after
// which the object goes away. Other components read and write the fields.
class BaseStatComponent : public Component<BaseStatComponent> {
 public:
  BaseStatComponent();
  BaseStatComponent(const BaseStatComponent&) = delete;
  BaseStatComponent& operator=(const BaseStatComponent&) = delete;
  ~BaseStatComponent() override;

  void Shutdown() override;
  // The loaded hit points and energy are the maxima; energy starts empty.
  void Deserialize(const rapidjson::Value& data, int& index) override;

  // While alive: subtracts; reaching 0 or below plays the death sound when
  // asked for and queues the death event on the owner.
  void TakeDamage(int amount);
  // The red blink; on a dead object the "dead" animation instead.
  void OnHit();
  // Up to the maximum, with the green blink.
  void Heal(int amount);
  void ApplyTint();
  void OnBlinkTick();
  void OnDeadAnimationEnd();

  bool invulnerable = false;
  int hitpoint = 0;
  int maxHitpoint = 0;
  int energy = 0;
  int maxEnergy = 0;
  int energyRecoveryRate = 0;
  int moveSpeed = 0;  // read from a float, whole units per second
  int damage = 0;
  float jumpSpeed = 0.0f;
  bool blinkOn = false;
  bool playSoundOnDeath = false;
  std::string onDeathSoundFile;
  Timer<BaseStatComponent>* blinkTimer = nullptr;  // owned by TimerManager
  int tintKey = 0;                                  // 0 hit, 1 heal
  std::map<int, Vector3D> tintColours;

 private:
  void RestartBlink();
};

int RegisterBaseStatComponentProperties();
