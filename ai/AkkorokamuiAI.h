#pragma once
#include <map>
#include <vector>

#include "engine/AIComponent.h"
#include "engine/Timer.h"

class AnimationSpriteCom;
class ComplexSpriteComponent;
class GameObject;
class SpriteComponent;
class TentacleAAI;

// The values of AkkorokamuiAI::state.
enum BossState : int {
  BOSS_NEAR_RISE = 0,
  BOSS_NEAR_SINK = 1,
  BOSS_FAR_RISE = 2,
  BOSS_FAR_SINK = 3,
  BOSS_TENTACLE_A = 4,
  BOSS_TENTACLE_B = 5,
  BOSS_UNUSED = 6,
  BOSS_ORB_VOLLEY = 7,
  BOSS_WAIT_EMERGE = 8,
  BOSS_NEXT_PHASE = 9,
  BOSS_DYING = 10,
};

// One phase of the fight: the pools' full sizes and the attack pattern.
struct BossPhase {
  int tentacleHP = 0;
  int mainBodyHP = 0;
  std::vector<int> pattern;
};

// The sea boss. Owns the fight: four big tentacles, the sea waves, the water
// effect and the HP bar; waits for the player's touch, then three phases of
// tentacle assaults and orb volleys, moving the body between them along a
// near and a far track. The two pools (Global::bossTentacleHP and
// Global::bossMainBodyHP) carry the fight; the body pool's end in the last
// phase kills the boss and ends the level. Every movement is a fixed step per
// update, so the pace follows the capped frame rate.
class AkkorokamuiAI : public AIComponent {
 public:
  ~AkkorokamuiAI() override;

  void Initialize() override;
  void Update(float dt) override;

  void OnCollide(GameObject* other);
  void OnFocusMode(bool on);

  void EnterState(int s);
  void NextAttack();
  void NextPhase();
  void ShowHPBars(bool visible);
  void CenterSeaOnCamera();
  void StartCinematic();
  void RefillPools();
  void StartDeath();

  void OnEmergeTimer();
  void EndCinematic();
  void StartBossMusic();

  // Tentacle assaults: the A pair (piercing) in state 4, the B pair in 5.
  void SetTentacleAStep(int n);
  void SetTentacleBStep(int n);
  void UpdateTentacleAssaultA();
  void UpdateTentacleAssaultB();
  void FlinchSinkA();
  void FlinchSinkB();
  void ChooseTentacleAStrike();
  void ChooseTentacleBStrike();
  void DropRewardOrbs();
  static void TentacleSpark(TentacleAAI* tentacle);
  static void TentacleSlash(TentacleAAI* tentacle);

  // The orb volley of state 7.
  void OrbStep(int n);
  void OnOrbTimer1();
  void OnOrbTimer2();
  void OnOrbTimer3();
  void OnOrbTimer4();
  void SpawnOrbPair();

  TentacleAAI* TentacleAI(GameObject* tentacle) const;

  Timer<AkkorokamuiAI>* emergeTimer = nullptr;
  Timer<AkkorokamuiAI>* cinematicTimer = nullptr;
  Timer<AkkorokamuiAI>* musicTimer = nullptr;
  ComplexSpriteComponent* bodySprite = nullptr;
  AnimationSpriteCom* deathSprite = nullptr;
  GameObject* tentacleA1 = nullptr;
  GameObject* tentacleA2 = nullptr;
  GameObject* tentacleB1 = nullptr;
  GameObject* tentacleB2 = nullptr;
  GameObject* waves[4] = {};
  SpriteComponent* waveSprites[4] = {};
  GameObject* waterEffect = nullptr;
  int bossState = BOSS_NEAR_RISE;  // the boss's own state; the AIComponent state stays 0
  int tentacleStep = 0;

  int nearTransitStartY = 0;
  int nearTransitEndY = 0;
  int farTransitStartY = 0;
  int farTransitEndY = 0;
  int transitSpeed = 0;
  int tentacleStartY = 0;
  int tentacleEndY = 0;
  int tentacleSpeed = 0;
  int tentacleHP1 = 0;
  int tentacleHP2 = 0;
  int tentacleHP3 = 0;
  int mainBodyHP = 0;

  std::vector<int> pattern1;
  std::vector<int> pattern2;
  std::vector<int> pattern3;
  std::vector<int>* currentPattern = nullptr;
  int patternIndex = 0;
  int currentAttack = BOSS_TENTACLE_B;
  int nextAttack = BOSS_TENTACLE_B;
  Timer<AkkorokamuiAI>* orbTimer1 = nullptr;
  Timer<AkkorokamuiAI>* orbTimer2 = nullptr;
  Timer<AkkorokamuiAI>* orbTimer3 = nullptr;
  Timer<AkkorokamuiAI>* orbTimer4 = nullptr;
  Timer<AkkorokamuiAI>* orbTimer5 = nullptr;
  int orbPass = 0;
  int orbIndex = 0;
  int phase = 0;
  std::map<int, BossPhase> phases;
  GameObject* hud = nullptr;
  int tentacleBarWidth = 0;
  int tentacleBarX = 0;
  int bodyBarWidth = 0;
  int bodyBarX = 0;
  bool started = false;
  bool bodyVulnerable = false;
  bool refilling = false;
  int tentacleStrikeCount = 0;
  int orbRewardCount = 0;
  int focusListener = -1;
  bool cinematicPause = false;
  // The kill and the level end have been reported.
  bool levelEnded = false;

 private:
  void SetY(float y);
  int OwnerY() const;
  void StepTransits();
  void RaiseSeaWaves();
  void UpdateBar(int pool, int full, int sprite, int width, int x);
  SpriteComponent* HudSprite(int index) const;
  void PlayBody(const char* animation);
  // Both tentacles of a pair at y.
  static void SetPairY(GameObject* first, GameObject* second, int y);
  // The rise, retreat, strike, idle check and flinch of one pair; `kindA`
  // picks the piercing pair's differences.
  void UpdateAssault(bool kindA);
  void SetTentacleStep(bool kindA, int n);
  void ChooseStrike(bool kindA);
  void FlinchSink(bool kindA);
  void Spawn(const char* path, float x, float y, int key, bool orb);
  void SpawnLaunches();
  void ForgetFocusListener();
};

int RegisterAkkorokamuiAIProperties();
