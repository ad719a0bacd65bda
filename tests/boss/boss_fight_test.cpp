#include "tests/boss/BossTestWorld.h"

#include "engine/AudioManager.h"
#include "physics/PhysicsCom.h"
#include "render/AnimationSpriteCom.h"

namespace {

// The boss of the fixture: x 1000; near track -900..150, far track
// -700..250, 300 a step; tentacles -900..100 at 500 a step; pools 4, 5 and
// 3 for the tentacles, 5 for the body.
class BossFightTest : public BossTestWorld {
 protected:
  void SetUp() override {
    BossTestWorld::SetUp();
    boss = Spawn("prefab/boss.json");
    ASSERT_NE(boss, nullptr);
    ai = boss->GetComponent<AkkorokamuiAI>();
    ASSERT_NE(ai, nullptr);
    player = Spawn("prefab/player.json");
    slash = Spawn("prefab/slash.json");
    Frame();  // the boss joins the AI list
  }

  // A frame with a letterbox that is in or out at once; the camera's own
  // pace is its business.
  void Frame(float dt = kDt) {
    BossTestWorld::Frame(dt);
    CameraManager& camera = CameraManager::Instance();
    if (camera.letterboxState == 1) camera.letterboxState = 0;
    if (camera.letterboxState == 2) {
      camera.letterboxState = 0;
      camera.cinematicActive = false;
    }
  }
  void Step() override { Frame(); }
  // Every wait of a fight ends before its limit.
  template <typename Done>
  RunResult RunUntil(Done done, int limit = 4000) {
    const RunResult ran = BossTestWorld::RunUntil(done, limit);
    EXPECT_LT(ran.frames, limit);
    return ran;
  }
  TentacleAAI* T(GameObject* object) const { return ai->TentacleAI(object); }
  std::vector<SpriteComponent*> Hud() const { return ai->hud->GetSpriteComponents(); }
  // Slashes on both tentacles of a pair, judged at the pair's next idle check.
  void Slash(GameObject* a, GameObject* b, int times) {
    for (int i = 0; i < times; ++i) {
      Collide(T(a), slash);
      Collide(T(b), slash);
    }
  }
  // The pair stands idle at the top of a running assault.
  void RunToIdle() {
    RunUntil([&] { return ai->tentacleStep == 4 && !ai->cinematicPause && !ai->refilling; });
  }

  GameObject* boss = nullptr;
  AkkorokamuiAI* ai = nullptr;
  GameObject* player = nullptr;
  GameObject* slash = nullptr;
};

TEST_F(BossFightTest, WaitsHiddenWithItsArenaBuilt) {
  EXPECT_EQ(ai->phase, 1);
  EXPECT_TRUE(ai->refilling);
  EXPECT_EQ(ai->bossState, BOSS_NEXT_PHASE);
  EXPECT_EQ(ai->nextAttack, BOSS_TENTACLE_B);
  EXPECT_EQ(Y(boss), -700.0f);
  EXPECT_EQ(ai->bodySprite->GetPlayLabel(), "hide");
  EXPECT_FALSE(ai->deathSprite->visible);
  EXPECT_EQ(Global::bossTentacleHP, 0);
  EXPECT_EQ(Global::bossMainBodyHP, 0);

  struct Place {
    GameObject* tentacle;
    float x;
    bool left;
  };
  for (const Place& p : {Place{ai->tentacleA1, 600.0f, true}, Place{ai->tentacleA2, 1400.0f, false},
                         Place{ai->tentacleB1, 600.0f, true}, Place{ai->tentacleB2, 1400.0f, false}}) {
    ASSERT_NE(p.tentacle, nullptr);
    EXPECT_EQ(X(p.tentacle), p.x);
    EXPECT_EQ(Y(p.tentacle), -900.0f);  // boss y 0 at creation + TentacleStartY
    EXPECT_EQ(T(p.tentacle)->isLeft, p.left);
  }
  EXPECT_EQ(T(ai->tentacleA1)->homeX, 600);
  EXPECT_EQ(T(ai->tentacleA2)->homeX, 1400);
  ASSERT_EQ(Hud().size(), 4u);
  for (SpriteComponent* s : Hud()) EXPECT_FALSE(s->visible);
  EXPECT_EQ(ai->tentacleBarWidth, 400);
  EXPECT_EQ(ai->bodyBarWidth, 300);
  EXPECT_EQ(ai->bodyBarX, 20);
  for (SpriteComponent* wave : ai->waveSprites) EXPECT_FALSE(wave->visible);

  Frames(20);  // nothing moves before the touch
  EXPECT_EQ(Y(boss), -700.0f);
  EXPECT_EQ(Y(ai->waves[0]), -100.0f);
}

TEST_F(BossFightTest, OnlyTheFirstTouchOfThePlayerStartsTheFight) {
  Collide(ai, slash);
  EXPECT_FALSE(ai->started);
  Sounds();
  Collide(ai, player);
  EXPECT_TRUE(ai->started);
  EXPECT_TRUE(ai->cinematicPause);
  EXPECT_TRUE(CameraManager::Instance().cinematicActive);
  EXPECT_EQ(CameraManager::Instance().letterboxState, 1);
  EXPECT_EQ(ai->bossState, BOSS_TENTACLE_B);
  EXPECT_EQ(ai->tentacleStep, 0);
  EXPECT_EQ(AudioManager::Instance().musicState, 2);
  for (SpriteComponent* wave : ai->waveSprites) EXPECT_TRUE(wave->visible);

  ai->tentacleStep = 3;
  Collide(ai, player);  // a second touch changes nothing
  EXPECT_EQ(ai->tentacleStep, 3);
  ai->tentacleStep = 0;

  Frames(19);
  EXPECT_EQ(Count(Sounds(), "Resources/Audio/DemonFromTheDepths.ogg"), 0);
  Frames(2);
  EXPECT_EQ(AudioManager::Instance().musicState, 0);  // the boss music fades in
  // Waves rise 20 a step during the cinematic; the tentacles wait.
  EXPECT_GT(Y(ai->waves[0]), 100.0f);
  EXPECT_EQ(Y(ai->tentacleB1), -900.0f);
  RunUntil([&] { return !ai->cinematicPause; });
  EXPECT_GE(CameraManager::Instance().shakeTime, 3.9f);
}

TEST_F(BossFightTest, ThreePhasesToTheDeathAndTheLevelEnd) {
  Collide(ai, player);
  // Phase 1: the B pair rises slowly (150 a step), opens the letterbox, the
  // bar fills one point a step.
  RunUntil([&] { return !ai->cinematicPause; });
  Frame();  // the pause ends in a timer, after the AI's update: the first step comes next
  EXPECT_EQ(Y(ai->tentacleB1), -750.0f);
  EXPECT_EQ(Y(ai->tentacleB2), -750.0f);
  RunToIdle();
  EXPECT_EQ(Global::bossTentacleHP, 4);
  EXPECT_TRUE(Hud()[1]->visible);
  EXPECT_FALSE(Hud()[3]->visible);
  EXPECT_FLOAT_EQ(Hud()[1]->modelView.m[0], 400.0f);

  // A hit counts only on both tentacles, the damage is the smaller count.
  Collide(T(ai->tentacleB1), slash);
  Collide(T(ai->tentacleB1), slash);
  Collide(T(ai->tentacleB1), slash);
  Collide(T(ai->tentacleB2), slash);
  Frame();
  EXPECT_EQ(Global::bossTentacleHP, 3);
  EXPECT_FLOAT_EQ(Hud()[1]->modelView.m[0], 300.0f);
  EXPECT_FLOAT_EQ(Hud()[1]->modelView.m[3], -50.0f);
  Collide(T(ai->tentacleB2), slash);
  Frame();
  EXPECT_EQ(Global::bossTentacleHP, 3);
  EXPECT_EQ(T(ai->tentacleB2)->blockEffectSprite->GetPlayLabel(), "spark");

  // Used up: the pair flinches, sinks at a fifth of its speed, and phase 2
  // begins with a cinematic and the A pair.
  Slash(ai->tentacleB1, ai->tentacleB2, 3);
  Sounds();
  RunUntil([&] { return ai->tentacleStep == 5; });
  EXPECT_EQ(Count(Sounds(), "Resources/Audio/AKKOROFLINCH.wav"), 1);
  const float flinchY = Y(ai->tentacleB1);
  Frame();
  EXPECT_EQ(Y(ai->tentacleB1), flinchY - 100.0f);
  RunUntil([&] { return ai->phase == 2; });
  EXPECT_EQ(Y(ai->tentacleB1), -900.0f);
  EXPECT_EQ(ai->bossState, BOSS_TENTACLE_A);
  EXPECT_TRUE(ai->refilling);
  EXPECT_TRUE(ai->cinematicPause);
  EXPECT_FALSE(Hud()[1]->visible);
  EXPECT_EQ(ai->nextAttack, BOSS_TENTACLE_B);

  RunUntil([&] { return !ai->cinematicPause; });
  Frame();
  EXPECT_EQ(Y(ai->tentacleA1), -700.0f);  // the opening rise of the A pair: 200 a step
  RunToIdle();
  EXPECT_EQ(Global::bossTentacleHP, 5);
  EXPECT_EQ(Y(ai->tentacleA1), 100.0f);
  Slash(ai->tentacleA1, ai->tentacleA2, 5);
  RunUntil([&] { return ai->phase == 3; });

  // Phase 3: the body rises on the near track, both pools fill, then the
  // emerge wait and the transits carry it to the pattern's A assault.
  EXPECT_EQ(ai->bossState, BOSS_NEAR_RISE);
  EXPECT_EQ(Y(boss), -900.0f);
  ASSERT_NE(ai->bodySprite->collider, nullptr);
  EXPECT_EQ(ai->bodySprite->collider->GetCollideWithVector(), (std::vector<uint32_t>{1, 4, 8}));
  EXPECT_EQ(ai->bodySprite->GetPlayLabel(), "emerge");
  RunUntil([&] { return ai->bodyVulnerable; });
  EXPECT_EQ(Global::bossMainBodyHP, 5);
  EXPECT_EQ(Y(boss), 150.0f);
  EXPECT_EQ(ai->bossState, BOSS_WAIT_EMERGE);
  EXPECT_TRUE(Hud()[3]->visible);
  RunUntil([&] { return ai->bossState == BOSS_NEAR_SINK; });
  RunUntil([&] { return ai->bossState == BOSS_FAR_RISE; });
  EXPECT_EQ(Y(boss), -700.0f);
  RunUntil([&] { return ai->bossState == BOSS_TENTACLE_A; });
  EXPECT_EQ(Y(boss), 250.0f);

  // The body pool used up kills it: death sprite, sinking, one kill and the
  // level end, reported once.
  const int kills = ScoreManager::Instance().kills;
  Sounds();
  Global::bossMainBodyHP = 0;
  Frame();
  EXPECT_EQ(ai->bossState, BOSS_DYING);
  EXPECT_FALSE(ai->bodySprite->visible);
  EXPECT_TRUE(ai->deathSprite->visible);
  EXPECT_EQ(ai->deathSprite->GetPlayLabel(), "shudder");
  const auto sounds = Sounds();
  EXPECT_EQ(Count(sounds, "Resources/Audio/AKKORODEATH.wav"), 1);
  EXPECT_EQ(Count(sounds, "Resources/Audio/AKKOROFLINCH.wav"), 0);
  RunUntil([&] { return !completions.empty(); });
  EXPECT_LE(Y(boss), -3500.0f + 300.0f);
  Frames(10);
  EXPECT_EQ(completions, std::vector<std::string>{""});
  EXPECT_EQ(ScoreManager::Instance().kills, kills + 1);
  EXPECT_EQ(Y(ai->tentacleA1), -900.0f);
}

TEST_F(BossFightTest, AssaultIdlesStrikesTwiceRetreatsAndThePatternWraps) {
  Collide(ai, player);
  RunToIdle();
  // IdleCycles 1: two plays of "idling", then two strikes and the retreat.
  Sounds();
  RunUntil([&] { return ai->tentacleStep == 1; });
  EXPECT_EQ(Count(Sounds(), "Resources/Audio/AKKOROANTICIPATE.wav"), 2);
  Slash(ai->tentacleB1, ai->tentacleB2, 2);  // kept for the next idle check
  RunUntil([&] { return ai->tentacleStep == 0; });
  EXPECT_EQ(ai->bossState, BOSS_TENTACLE_B);  // phase 1: B, B, ...
  EXPECT_EQ(Y(ai->tentacleB1), -900.0f);
  EXPECT_EQ(ai->tentacleStrikeCount, 0);
  RunToIdle();
  Frame();
  EXPECT_EQ(Global::bossTentacleHP, 2);

  // Phase 2's pattern: A, B, B, A, A, ...
  ai->phase = 1;
  ai->NextPhase();
  std::vector<int> order;
  for (int i = 0; i < 6; ++i) {
    ai->NextAttack();
    order.push_back(ai->currentAttack);
  }
  EXPECT_EQ(order, (std::vector<int>{4, 5, 5, 4, 4, 5}));
}

TEST_F(BossFightTest, RewardOrbsFollowTheDamageOfTheAssault) {
  struct Case {
    int damage;
    int orbs;
  };
  int total = 0;
  for (const Case& c : {Case{4, 0}, Case{5, 1}, Case{6, 1}, Case{7, 2}, Case{12, 2}}) {
    ai->orbRewardCount = c.damage;
    ai->DropRewardOrbs();
    total += c.orbs;
    EXPECT_EQ(CountNamed("SoulOrb"), total) << c.damage;
    EXPECT_EQ(ai->orbRewardCount, 0);
  }
  for (GameObject* o : objects) {
    if (o->name != "SoulOrb") continue;
    EXPECT_EQ(Y(o), 300.0f);
    EXPECT_TRUE(X(o) == 600.0f || X(o) == 1400.0f);
    EXPECT_EQ(o->GetComponent<PhysicsCom>()->velocity.y, 200.0f);
  }
}

TEST_F(BossFightTest, FocusModeHoldsTheFightAndPausesItsTimers) {
  Collide(ai, player);
  RunUntil([&] { return !ai->cinematicPause; });
  Frame();
  const float y = Y(ai->tentacleB1);
  Global::slowDownTime = true;
  EventDispatcher::Instance().Dispatch<bool>(true, 1);
  ai->emergeTimer->Start();
  Frames(40);
  EXPECT_EQ(Y(ai->tentacleB1), y);
  EXPECT_FALSE(boss->GetComponent<PhysicsCom>()->enabled);
  EXPECT_TRUE(ai->emergeTimer->IsPaused());
  EXPECT_TRUE(ai->emergeTimer->IsRunning());
  EXPECT_FALSE(ai->cinematicTimer->IsPaused());
  Global::slowDownTime = false;
  EventDispatcher::Instance().Dispatch<bool>(false, 1);
  Frame();
  EXPECT_FALSE(ai->emergeTimer->IsPaused());
  EXPECT_TRUE(boss->GetComponent<PhysicsCom>()->enabled);
  EXPECT_NE(Y(ai->tentacleB1), y);
}

TEST_F(BossFightTest, EmptyTentaclePoolInPhaseThreeMeansOrbVolleysOnly) {
  ai->started = true;
  ai->phase = 3;
  ai->bodyVulnerable = true;
  ai->refilling = false;
  Global::bossTentacleHP = 0;
  Global::bossMainBodyHP = 5;
  ai->EnterState(BOSS_WAIT_EMERGE);
  RunUntil([&] { return ai->bossState == BOSS_ORB_VOLLEY; });
  RunUntil([&] { return ai->bossState != BOSS_ORB_VOLLEY; });
  EXPECT_EQ(ai->bossState, BOSS_WAIT_EMERGE);  // and again after 1.5 s
  RunUntil([&] { return ai->bossState == BOSS_ORB_VOLLEY; });
}

}  // namespace
