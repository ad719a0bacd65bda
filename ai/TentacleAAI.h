#pragma once
#include <map>
#include <string>

#include "engine/AIComponent.h"

class AnimationSpriteCom;
class ComplexSpriteComponent;
class GameObject;

// A large tentacle of the sea boss that pierces sideways: it draws back,
// thrusts 600 units across and withdraws. No tree of its own: its sheets are
// switched by their animations' end callbacks and by the boss, which reads
// idleDone, backInIdleLoop and hitCount. Never registered with AIManager.
// TentacleBAI shares this layout and differs only in its attack.
class TentacleAAI : public AIComponent {
 public:
  ~TentacleAAI() override;

  void Initialize() override;
  void Update(float dt) override;

  // The named sheet shown playing `animation`; every other sheet hidden and
  // put back on "idle", so a later switch starts from a known animation.
  void ShowSheet(const std::string& sheetName, const std::string& animation, bool restart);
  void PlayIdle(const std::string& animation);
  // The sheet of idleVariant, or the first idle sheet the prefab has.
  std::string IdleSheetName() const;
  void ResetIdle();
  virtual void StartAttack();
  // One step of the thrust or of the way back to homeX.
  void MovePierce();
  void OnCollide(GameObject* other);

  void OnIdlingEnd();
  void OnDrawbackEnd();
  void OnPierceEnd();
  void OnRecoverEnd();

  int idleCycles = 0;
  int cycleCount = 0;
  ComplexSpriteComponent* idle1 = nullptr;
  ComplexSpriteComponent* idle2 = nullptr;
  ComplexSpriteComponent* idle3 = nullptr;
  ComplexSpriteComponent* attackSheet = nullptr;
  ComplexSpriteComponent* recoverSheet = nullptr;
  GameObject* blockEffect = nullptr;
  GameObject* slashEffect = nullptr;
  AnimationSpriteCom* blockEffectSprite = nullptr;
  AnimationSpriteCom* slashEffectSprite = nullptr;
  std::map<std::string, ComplexSpriteComponent*> sheets;
  bool idleDone = false;
  bool backInIdleLoop = false;
  bool isLeft = false;
  bool harmful = false;
  int hitCount = 0;
  int idleVariant = 1;
  int homeX = 0;

  static constexpr int kPierceDistance = 600;
  static constexpr int kPierceStep = 25;

 protected:
  // "TentacleA" or "TentacleB": the start of every sheet's texture piece.
  virtual const char* Kind() const { return "TentacleA"; }
  virtual void BindAttackCallbacks();
  static void SetEnd(ComplexSpriteComponent* sheet, const std::string& animation, std::function<void()> callback);
};

int RegisterTentacleAAIProperties();
