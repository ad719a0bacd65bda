#pragma once
#include "engine/AIComponent.h"
#include "engine/Timer.h"

class DecisionTree;
class GameObject;

// A pair of small sea-boss tentacles placed in a level: raises them, lets the
// left one strike, then the right one, sends both down and starts again; dies
// (three kills) once both are dead. It updates its pair itself.
class AkkorokamuiMiniAI : public AIComponent {
 public:
  AkkorokamuiMiniAI() = default;
  AkkorokamuiMiniAI(const AkkorokamuiMiniAI&) = delete;
  AkkorokamuiMiniAI& operator=(const AkkorokamuiMiniAI&) = delete;
  ~AkkorokamuiMiniAI() override;

  void Initialize() override;
  void Shutdown() override;
  void Update(float dt) override;

  void SetState(int s) { state = s; }
  void SetMode(int m);
  void Drive(float dt);
  bool IsBusy() { return state != AI_IDLE; }
  bool Command();
  bool Die();

  bool leftDone = false;
  bool rightDone = false;
  DecisionTree* tree = nullptr;  // owned
  Timer<AkkorokamuiMiniAI>* clock = nullptr;
  GameObject* miniLeft = nullptr;
  GameObject* miniRight = nullptr;
  int minY = 0;
  int maxY = 0;
  int mode = 0;

  static constexpr float kSpread = 500.0f;
  static constexpr int kKills = 3;
};

int RegisterAkkorokamuiMiniAIProperties();
