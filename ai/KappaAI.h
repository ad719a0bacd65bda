#pragma once
#include "engine/AIComponent.h"
#include "engine/Timer.h"

class AnimationSpriteCom;
class DecisionTree;

// What the three Kappas share: the fields every Kappa has, the update gate,
// the stun, the death and, for the two that swim, the leap out of the water.
// Each Kappa passes its own emerged flag (the shield Kappa's is `raised`).
class KappaAI : public AIComponent {
 public:
  static constexpr float kStunSeconds = 3.0f;
  static constexpr float kIdleSeconds = 2.0f;
  static constexpr int kFloorGap = 200;  // a floor this far above or below counts
  static constexpr int kWaterLine = 84;
  static constexpr float kLeapSpeed = 500.0f;

  ~KappaAI() override;

  DecisionTree* tree = nullptr;
  Timer<KappaAI>* clock = nullptr;  // idle and stun time
  GameObject* stunEffect = nullptr;
  GameObject* deathEffect = nullptr;
  bool stunStarted = false;
  AnimationSpriteCom* sprite = nullptr;

  // The leap; the shield Kappa never leaps and has no splash.
  GameObject* splashEffect = nullptr;
  bool splashPending = false;  // the leap started under water and has not splashed yet
  int jumpTargetY = 0;
  int lastY = 0;  // y in the previous leap frame
  bool jumping = false;

 protected:
  // Physics frozen in focus mode; the tree only once targeted and out of the
  // water; the slash blocking turned with the sprite.
  void UpdateGate(bool emerged);
  void FocusEffect(bool emerged, bool on);
  // Three seconds from the first call, then ready again.
  bool Stun();
  bool Die(bool dropOrb);
  // Outside an idle phase true; in one, true (and ready) once it has lasted
  // kIdleSeconds.
  bool IsDoneIdling();
  // The player stands on a floor far above or below, within `reach` sideways.
  bool IsAboveOrBelow(int reach) const;
  // Straight up, through everything, to the given height.
  void StartLeap(float targetY);
  // Every frame of a leap: the splash where it crosses the water line, the
  // landing once it is high enough.
  bool Leap();
  // Under water with the player near above: come up right under them.
  void LeapUnder(const Vector2D& playerPosition);
};
