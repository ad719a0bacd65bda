#include <algorithm>
#include <map>

#include "engine/AudioManager.h"
#include "engine/GameObject.h"
#include "engine/Easing.h"
#include "flow/GameState.h"
#include "flow/ScoreManager.h"
#include "flow/VictoryState.h"
#include "render/SpriteComponent.h"
#include "tests/flow/FlowTestWorld.h"

namespace {

// A power of two, so one second is exactly 64 frames.
constexpr float kDt = 1.0f / 64.0f;

// A main state of its own, with a physics and an AI list the ending freezes.
class LevelStandIn : public BaseState {
 public:
  void Update(float) override { ++updates; }
  void Cleanup() override {}
  void PreLoad() override {}
  void PostUnload() override {}
  void OnEnter() override { status = STATE_RUNNING; }
  void OnExit() override {}
  void Init() override {
    PhysicsManager::Instance().PushList(&physics);
    AIManager::Instance().lists.push_back(&ai);
  }
  void Free() override {
    PhysicsManager::Instance().RemoveList(&physics);
    auto& lists = AIManager::Instance().lists;
    lists.erase(std::remove(lists.begin(), lists.end(), &ai), lists.end());
  }
  PhysicsManager::List physics;
  std::vector<AIComponent*> ai;
  int updates = 0;
};

// Stands in for the main menu, to see the entry flash as the menu's Init does.
class MenuProbe : public BaseState {
 public:
  void Update(float) override {}
  void Cleanup() override {}
  void PreLoad() override {}
  void PostUnload() override {}
  void OnEnter() override { status = STATE_RUNNING; }
  void OnExit() override {}
  void Init() override { flashOnEntry = Global::mainMenuFlash; }
  void Free() override {}
  static inline bool flashOnEntry = false;
};

struct TestEvent {
  int value = 0;
};

class VictoryStateTest : public FlowTestWorld {
 protected:
  static VictoryState* Victory() {
    auto& stack = StateManager::Instance().subStates;
    return stack.empty() ? nullptr : dynamic_cast<VictoryState*>(stack.back());
  }
  void PushOverStandIn() {
    auto* below = new LevelStandIn();
    below->name = "Level";
    StateManager::Instance().ChangeState(below);
    StateManager::Instance().PushSubState(StateFactory::Instance().Create("VictoryState"));
  }
  // Frames until the victory screen has gone; the frame of each step change.
  std::map<int, int> RunToEnd(bool holdKey, int limit = 1000) {
    std::map<int, int> stepAt;
    if (holdKey) Press('K');
    int last = Victory() ? Victory()->step : -1;
    while (Victory() && frames < limit) {
      Frame(kDt);
      const int now = Victory() ? Victory()->step : -1;
      if (now != last && now >= 0) stepAt[now] = frames;
      last = now;
    }
    return stepAt;
  }
  std::vector<SpriteComponent*> Pictures() const { return Victory()->endingScreen->GetSpriteComponents(); }
};

TEST_F(VictoryStateTest, HeldKeyWalksTheRevealToTheMenu) {
  StateFactory::Instance().Register<MenuProbe>("MainMenuState");
  PushOverStandIn();
  VictoryState* victory = Victory();
  ASSERT_NE(victory, nullptr);
  EXPECT_EQ(PhysicsManager::Instance().startIndex, 1u);
  EXPECT_EQ(AIManager::Instance().startIndex, 1u);
  ASSERT_EQ(Pictures().size(), 4u);
  const std::vector<bool> shown = {true, false, false, false};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Pictures()[i]->visible, shown[i]) << "picture " << i;
  EXPECT_EQ(Traced("music"), std::vector<std::string>{"music Resources/Audio/SEASIDE.wav 0.4"});
  EXPECT_EQ(AudioManager::Instance().musicState, 0);  // fading in

  Press('K');
  Frame(kDt);
  EXPECT_EQ(victory->step, 0);  // the first hundredth of a second is protected
  Frame(kDt);
  EXPECT_EQ(victory->step, 1);
  EXPECT_TRUE(Pictures()[1]->visible);
  EXPECT_GT(Pictures()[1]->alpha, 0.0f);
  EXPECT_LT(Pictures()[1]->alpha, 0.1f);
  Global::mainMenuFlash = false;

  // Fades take 64 frames; the held key takes each wait at once, and the
  // half-second wait of step 4 runs by itself.
  const std::map<int, int> stepAt = RunToEnd(true);
  const std::map<int, int> want = {{2, 65}, {3, 66}, {4, 129}, {5, 162}, {6, 225}, {7, 226}};
  EXPECT_EQ(stepAt, want);
  EXPECT_EQ(frames, 289);  // a second after the last key
  EXPECT_EQ(Main(), "MainMenuState");
  EXPECT_TRUE(StateManager::Instance().subStates.empty());
  EXPECT_TRUE(MenuProbe::flashOnEntry);
  EXPECT_EQ(PhysicsManager::Instance().startIndex, 0u);
  EXPECT_EQ(AIManager::Instance().startIndex, 0u);
  EXPECT_EQ(Traced("sound"), std::vector<std::string>{"sound Resources/Audio/SCORESHAKE.wav 0.5"});
}

TEST_F(VictoryStateTest, KeysDuringFadesAndTheHalfSecondWaitAreIgnored) {
  PushOverStandIn();
  VictoryState* victory = Victory();
  auto tapAt = [&](int frame) {
    while (frames < frame) Frame(kDt);
    Press('K');
    Frame(kDt);
    Release('K');
  };
  auto musicFadesOutAt = -1;
  const struct {
    int tapFrame;
    int stepAfter;
  } taps[] = {
      {1, 1},    // step 0: reveal in frame 2
      {30, 1},   // fading: ignored
      {100, 3},  // the fade ended in frame 65; step 2 takes the key
      {120, 3},  // fading: ignored
      {180, 4},  // step 4 from frame 164: ignored, the wait runs by itself
  };
  for (const auto& tap : taps) {
    tapAt(tap.tapFrame);
    EXPECT_EQ(victory->step, tap.stepAfter) << "after the tap at " << tap.tapFrame;
  }
  while (victory->step == 4) Frame(kDt);
  musicFadesOutAt = frames;
  EXPECT_EQ(musicFadesOutAt, 164 + 33);
  EXPECT_EQ(AudioManager::Instance().musicState, 2);
  while (frames < 500) Frame(kDt);
  EXPECT_EQ(victory->step, 6);  // waits for a key as long as it takes
  tapAt(500);
  EXPECT_EQ(victory->step, 7);
  EXPECT_TRUE(Pictures()[3]->visible);  // it fades out, still shown
  while (Victory() && frames < 700) Frame(kDt);
  EXPECT_EQ(frames, 501 + 63);
  EXPECT_EQ(Main(), "MainMenuState");
}

// Missing pictures take no time: the screen still waits for its keys and
// the half second, and then leaves.
TEST_F(VictoryStateTest, MissingPicturesAreReportedAndPassedOver) {
  const struct {
    const char* what;
    const char* content;  // null: no file
    std::map<int, int> stepAt;
  } cases[] = {
      {"no file", nullptr, {{2, 2}, {4, 3}, {6, 35}, {8, 36}}},
      {"one picture", R"({"Name": "EndingScreen", "data": [{"ComponentName": "TransformComponent"},
                          {"ComponentName": "SpriteComponent"}]})",
       {{2, 2}, {4, 3}, {6, 35}, {8, 36}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    frames = 0;
    std::filesystem::remove(data.File("prefab/EndingScreen.json"));
    if (c.content) data.Write("prefab/EndingScreen.json", c.content);
    PushOverStandIn();
    ASSERT_NE(Victory(), nullptr);
    EXPECT_NE(ErrorText().find("EndingScreen.json"), std::string::npos);
    std::map<int, int> stepAt;
    Press('K');
    int last = 0;
    while (Victory() && frames < 200) {
      Frame(kDt);
      const int now = Victory() ? Victory()->step : 8;
      if (now != last) stepAt[now] = frames;
      last = now;
    }
    Release('K');
    EXPECT_EQ(stepAt, c.stepAt);
    EXPECT_EQ(Main(), "MainMenuState");
    EXPECT_EQ(PhysicsManager::Instance().startIndex, 0u);
    StateManager::Instance().Shutdown();
  }
}

// Nothing of the finished level may be reached once it is gone: its
// listeners, tweens, timers, queued objects and the score manager's objects
// go before the menu is built.
TEST_F(VictoryStateTest, LeavingUnloadsTheFinishedLevelFirst) {
  Start("GameState");
  auto* game = dynamic_cast<GameState*>(StateManager::Instance().mainState);
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(game->levelLive);
  GameObject* crate = GameObjectFactory::Instance().FindByName("Crate");
  ASSERT_NE(crate, nullptr);
  SpriteComponent* crateSprite = crate->GetComponent<SpriteComponent>();
  ASSERT_NE(crateSprite, nullptr);
  // A slow fade, a listener and a queued destruction, all into the crate.
  TweenSystem::Instance().AddTween<float>(crateSprite, &crateSprite->alpha, EaseLinear, nullptr, 0.0f, 100.0f);
  bool heard = false;
  EventDispatcher::Instance().AddListener<TestEvent>(
      [&heard, crateSprite](const TestEvent& e) {
        heard = true;
        crateSprite->alpha = static_cast<float>(e.value);
      },
      7);
  CleanupSystem::Instance().Destroy(crate);

  game->OnLevelComplete("victory");  // the level end: pushes the ending and freezes the level
  ASSERT_NE(Victory(), nullptr);
  RunToEnd(true);
  ASSERT_EQ(Main(), "MainMenuState");

  EventDispatcher::Instance().Dispatch(TestEvent{1}, 7);
  EventDispatcher::Instance().ProcessQueues();
  EXPECT_FALSE(heard);
  for (int i = 0; i < 10; ++i) Frame(kDt);  // under the sanitizers: nothing freed is touched
  EXPECT_TRUE(CleanupSystem::Instance().pending.empty());
  EXPECT_EQ(GameObjectFactory::Instance().FindByName("Crate"), nullptr);
  EXPECT_EQ(GameObjectFactory::Instance().objectLists.size(), 1u);
  ScoreManager& score = ScoreManager::Instance();
  EXPECT_FALSE(score.levelComplete);
  const auto& menuObjects = StateManager::Instance().mainState->objects;
  for (GameObject* held : {score.doorLeft, score.doorRight, score.loadFront, score.loadBack, score.scoreBoard}) {
    if (held) {
      EXPECT_NE(std::find(menuObjects.begin(), menuObjects.end(), held), menuObjects.end());
    }
  }
}

}  // namespace
