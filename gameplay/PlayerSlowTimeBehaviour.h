#pragma once
#include <memory>
#include <vector>

#include "engine/AIComponent.h"
#include "engine/Vector2D.h"
#include "gameplay/FocusQueueEntry.h"
#include "gameplay/OrbPath.h"

class AnimationSpriteCom;
class GameObject;
class SpriteComponent;

// The player's focus mode: the throw and catch, the enemies' time held, a row
// of soul orbs to spend one per stroke, the strokes lit one by one on black,
// the closing animation, then time runs again and the strokes land. Reported
// as bool event 1 and through Global::slowDownTime, focusActive, slashLocked.
class PlayerSlowTimeBehaviour : public AIComponent {
 public:
  PlayerSlowTimeBehaviour() = default;
  ~PlayerSlowTimeBehaviour() override;
  // Makes the effect objects and joins AIManager.
  void Initialize() override;
  void Update(float dt) override;

  // False while the opening or closing runs, with less than 3 energy, or when
  // the effect objects cannot carry focus mode through; true when focus mode
  // starts or is already on.
  bool StartFocus();
  void SpendFocusOrb();
  void TakeFocusQueue(const std::vector<FocusQueueEntry>& queue);

  // Animation, tween and timer ends.
  void OnCatchEnd();
  void OnFlashEnd();
  void StartBlackFade();
  void PopSlash();
  void StartEndAnimation();
  void ExitFocus();

  SpriteComponent* focusEffectSprite = nullptr;
  GameObject* focusEffect = nullptr;
  bool focusOn = false;
  bool introRunning = false;
  int focusBudget = 0;
  GameObject* playerFocus = nullptr;
  AnimationSpriteCom* playerFocusSprite = nullptr;
  GameObject* ultiFlash = nullptr;
  GameObject* ultiOverlay = nullptr;
  AnimationSpriteCom* ultiFlashSprite = nullptr;
  AnimationSpriteCom* heroineFaceSprite = nullptr;
  AnimationSpriteCom* partnerFaceSprite = nullptr;
  GameObject* throwObject = nullptr;
  GameObject* catchObject = nullptr;
  GameObject* endObject = nullptr;
  AnimationSpriteCom* throwSprite = nullptr;
  AnimationSpriteCom* catchSprite = nullptr;
  AnimationSpriteCom* endSprite = nullptr;
  GameObject* heroineIdleObject = nullptr;
  GameObject* partnerIdleObject = nullptr;
  AnimationSpriteCom* heroineIdleSprite = nullptr;
  AnimationSpriteCom* partnerIdleSprite = nullptr;
  GameObject* blackOverlay = nullptr;
  GameObject* partnerFlash = nullptr;
  std::vector<FocusQueueEntry> queuedSlashes;
  bool slashPopActive = false;
  int popIndex = 0;
  bool orbFlightActive = false;
  float phaseTimer = 0.0f;
  float orbRowCentreX = 0.0f;
  float orbRowY = 250.0f;
  Vector2D orbStart{620.0f, -320.0f};
  std::vector<GameObject*> focusOrbs;
  std::vector<OrbPath> orbPaths;

  float orbFlyingDuration = 0.0f;
  float orbFadeDuration = 0.0f;
  float blackFadeDuration = 0.0f;
  float slashPopFadeDuration = 0.0f;
  float slashPopInterval = 0.0f;

 private:
  void UpdateBudget();
  void BeginThrow();
  void FocusOn();
  void SpawnFocusOrbs();
  void FlyOrbs(float dt);
  // Binds an animation end to a member, guarded against this component going
  // away before the effect object does; false when the animation is missing.
  bool BindEnd(AnimationSpriteCom* sprite, const char* animation, void (PlayerSlowTimeBehaviour::*handler)());

  bool effectsReady = false;  // the catch and end animations exist to carry focus through
  std::shared_ptr<int> alive = std::make_shared<int>(0);
};

int RegisterPlayerSlowTimeBehaviourProperties();
