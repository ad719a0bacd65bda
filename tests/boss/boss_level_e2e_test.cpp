#include <gtest/gtest.h>

#include <string>

#include "ai/AkkorokamuiAI.h"
#include "engine/Engine.h"
#include "engine/EngineServices.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/InputManager.h"
#include "engine/InputState.h"
#include "flow/GameState.h"
#include "flow/ScoreManager.h"
#include "flow/StateFactory.h"
#include "flow/StateManager.h"
#include "platform/PathResolver.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The whole engine on the shipped data in the gameplay state, on the boss
// level: the boss's defeat ends the level through the score board in the
// victory screen.
class BossLevelEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    PathResolver::Instance().SetDataRoot(std::string(KIRIBANE_SOURCE_DIR) + "/game");
    auto& creators = StateFactory::Instance().creators;
    if (const auto it = creators.find("SplashState"); it != creators.end()) {
      delete it->second;
      creators.erase(it);
    }
    Global::maxFPS = 0;
    Engine::Instance().Init(1280, 720, false);
    StateManager::Instance().ChangeState(StateFactory::Instance().Create("GameState"));
    state = dynamic_cast<GameState*>(StateManager::Instance().mainState);
  }
  void TearDown() override { Engine::Instance().Shutdown(); }

  template <typename Done>
  int Run(Done done, int limit) {
    int n = 0;
    while (!done() && n < limit) {
      Engine::Instance().RunFrameWithDt(kDt);
      ++n;
    }
    return n;
  }

  GameState* state = nullptr;
};

TEST_F(BossLevelEndToEnd, DefeatedBossEndsTheGameInTheVictoryScreen) {
  ASSERT_NE(state, nullptr);
  state->GoToLevel("prefab/level_boss.json");
  AkkorokamuiAI* boss = nullptr;
  Run(
      [&] {
        GameObject* object = GameObjectFactory::Instance().FindByName("Akkorokamui");
        boss = object ? object->GetComponent<AkkorokamuiAI>() : nullptr;
        return boss != nullptr && ScoreManager::Instance().step == -1;
      },
      2000);
  ASSERT_NE(boss, nullptr) << EngineServices::DescribeStates();

  // The last phase with its body pool spent.
  boss->started = true;
  boss->cinematicPause = false;
  boss->refilling = false;
  boss->phase = 3;
  boss->bodyVulnerable = true;
  Global::bossMainBodyHP = 0;
  const int kills = ScoreManager::Instance().kills;
  int frames = Run([&] { return ScoreManager::Instance().step >= 2; }, 600);
  EXPECT_LT(frames, 600);
  EXPECT_EQ(ScoreManager::Instance().kills, kills + 1);

  // The score board runs on (Enter moves it along) to the victory screen.
  frames = 0;
  while (StateManager::Instance().subStates.empty() && frames < 6000) {
    if (InputState* input = InputManager::Instance().state; input && frames % 30 == 0) {
      input->down[13] = 1;
    } else if (input) {
      input->down[13] = 0;
    }
    Engine::Instance().RunFrameWithDt(kDt);
    ++frames;
  }
  ASSERT_FALSE(StateManager::Instance().subStates.empty()) << EngineServices::DescribeStates();
  EXPECT_NE(EngineServices::DescribeStates().find("Victory"), std::string::npos) << EngineServices::DescribeStates();
}

}  // namespace
