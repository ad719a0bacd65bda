#pragma once
#include <map>
#include <string>

#include "engine/AIComponent.h"

class AkkorokamuiMiniAI;
class ComplexSpriteComponent;
class DecisionTree;
class GameObject;

// One of the pair of small tentacles of AkkorokamuiMiniAI: rises, idles a few
// loops, draws back and strikes (the left one first, the right one when the
// controller says so), then waits in its idle loop to be sent down. Its
// controller updates it; it never registers with AIManager.
class TentacleMiniAI : public AIComponent {
 public:
  TentacleMiniAI() = default;
  TentacleMiniAI(const TentacleMiniAI&) = delete;
  TentacleMiniAI& operator=(const TentacleMiniAI&) = delete;
  ~TentacleMiniAI() override;

  void Initialize() override;
  void Shutdown() override;
  void Update(float dt) override;

  void ShowSheet(const std::string& sheetName, const std::string& animation, bool restart);
  void StartStrike();
  void OnCollide(GameObject* other);

  bool IsDoneIdling();
  bool Idle();
  bool Attack();
  bool Die();
  void MoveVertical();

  void OnIdlingEnd();
  void OnDrawbackEnd();
  void OnStrikeEnd();
  void OnRecoverEnd();
  void OnEmergeEnd();
  void OnSubmergeEnd();

  AkkorokamuiMiniAI* controller = nullptr;
  DecisionTree* tree = nullptr;  // owned
  int idleCycles = 0;
  int cycleCount = 0;
  ComplexSpriteComponent* idleSheet = nullptr;
  ComplexSpriteComponent* attackSheet = nullptr;
  ComplexSpriteComponent* emergeSheet = nullptr;
  std::map<std::string, ComplexSpriteComponent*> sheets;
  bool idlePlaying = false;
  bool emerging = false;
  bool submerging = false;
  bool isLeft = false;
  bool rising = false;
  bool harmful = false;

  static constexpr float kRiseSpeed = 300.0f;
};

int RegisterTentacleMiniAIProperties();
