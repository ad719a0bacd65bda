/*
 * Tests the shared AI manager: when components join a list and are updated, what freezing,
 * pausing, the editor and replays stop, who gets focus mode and the player as target, and how
 * ambush waves follow each other. A test registers one or two StateLists with the singletons,
 * drives frames by calling Update, and checks the counters of TestAI and the manager's fields. The
 * singletons outlive each test, so components on the stack are shut down before their lists go,
 * and changed start indexes and playback flags are set back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ai/KappaMeleeAI.h"
#include "ai/WanyudoAI.h"
#include "ai/ZuijinAI.h"
#include "engine/AIComponent.h"
#include "engine/AIManager.h"
#include "engine/CleanupSystem.h"
#include "engine/ComponentFactory.h"
#include "engine/EventDispatcher.h"
#include "engine/FrameTrace.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/TimerManager.h"
#include "engine/TransformComponent.h"
#include "platform/PathResolver.h"
#include "render/AnimationSpriteCom.h"
#include "render/CameraManager.h"
#include "render/ParticleSystem.h"
#include "tests/support/TestPaths.h"

namespace {

// Registers in Initialize, as every real AI does, and records what it was told.
class TestAI : public AIComponent {
 public:
  void Initialize() override { AIManager::Instance().Add(this); }
  void Update(float) override {
    ++updates;
    // The count rises before the hook runs, so a hook can act on the first update alone by testing
    // for 1.
    if (onUpdate) onUpdate();
  }
  void OnSlowTime(bool on) override { slowTime.push_back(on); }

  int updates = 0;
  std::vector<bool> slowTime;
  std::function<void()> onUpdate;
};

// A loaded state as the systems see it: its object list, name index, timer
// list (the smoke's particle clocks) and AI list.
struct StateLists {
  GameObjectFactory::NameIndex index;
  GameObjectFactory::ObjectList objects;
  TimerManager::TimerList timers;
  AIManager::AIList ai;

  // The last lists pushed count as the newest state, which is why tests declare `below` before
  // `top`. Locals are destroyed in reverse order, so the states also come off from the top.
  StateLists() {
    GameObjectFactory& f = GameObjectFactory::Instance();
    f.nameIndexes.push_back(&index);
    f.objectLists.push_back(&objects);
    TimerManager::Instance().lists.push_back(&timers);
    AIManager::Instance().lists.push_back(&ai);
  }
  ~StateLists() {
    GameObjectFactory& f = GameObjectFactory::Instance();
    TimerManager& t = TimerManager::Instance();
    t.Update(0.0f);  // waiting timers join the list that is about to go
    // The objects are shut down while all the lists are still registered. After that every list is
    // taken out, because the managers hold plain pointers to members that are about to be
    // destroyed.
    f.ShutdownTopObjects();
    f.RemoveObjectLists(&index, &objects);
    t.ClearCurrentList();
    t.RemoveList(&timers);
    auto& lists = AIManager::Instance().lists;
    lists.erase(std::remove(lists.begin(), lists.end(), &ai), lists.end());
  }
  bool Holds(const AIComponent* c) const { return std::find(ai.begin(), ai.end(), c) != ai.end(); }
  int Named(const std::string& name) const { return static_cast<int>(index.count(name)); }
};

class AIManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    ComponentFactory::Instance().RegisterCreators();
    // Registering the type by name lets CreateFromComponents build a TestAI, as the deletion test
    // below does.
    ComponentFactory::Instance().Register<TestAI>("TestAI");
    GameObjectFactory::Instance().RegisterTags();
    UseDataFolder(FixturePath("levels"));
  }
  AIManager& ai = AIManager::Instance();
};

// Adding a component only queues it; it joins the newest list after the pass and gets its first
// update one call later. Here `a` joins in the first call and `b`, added during the second, joins
// at its end, so after three calls they have 2 updates and 1.
TEST_F(AIManagerTest, ComponentsJoinTheNewestListAfterTheirFirstFrame) {
  StateLists below;
  StateLists top;
  TestAI a, b, gone;
  a.Initialize();
  gone.Initialize();
  gone.Shutdown();  // shut down in the frame it was added
  a.onUpdate = [&] {
    // Without the check for the first update, `b` would be added again on each later one.
    if (a.updates == 1) b.Initialize();
  };

  ai.Update(0.016f);
  EXPECT_EQ(a.updates, 0);
  EXPECT_TRUE(top.Holds(&a));
  EXPECT_FALSE(below.Holds(&a));
  EXPECT_FALSE(top.Holds(&gone));

  ai.Update(0.016f);  // a adds b during its first update
  EXPECT_EQ(a.updates, 1);
  EXPECT_EQ(b.updates, 0);
  ai.Update(0.016f);
  EXPECT_EQ(a.updates, 2);
  EXPECT_EQ(b.updates, 1);
  EXPECT_EQ(gone.updates, 0);
  EXPECT_FALSE(top.Holds(&gone));

  a.Shutdown();
  b.Shutdown();
  EXPECT_TRUE(top.ai.empty());
}

TEST_F(AIManagerTest, FrozenListsAreSkippedButPendingStillJoins) {
  StateLists below;
  TestAI old;
  old.Initialize();
  ai.Update(0.016f);
  StateLists top;
  // A start index equal to the number of lists freezes all of them: with two lists it is 2, and no
  // list is left to update.
  ai.startIndex = static_cast<unsigned>(ai.lists.size());
  ai.waves = {{AmbushEntry{"prefab/ambush_enemy.json", Vector2D(0, 0)}}};
  TestAI fresh;
  fresh.Initialize();

  ai.Update(0.016f);
  // The first call only let `old` join, and `below` is frozen from then on, so its count stays 0
  // throughout.
  EXPECT_EQ(old.updates, 0);
  EXPECT_TRUE(top.Holds(&fresh));
  EXPECT_EQ(ai.waves.size(), 1u);  // no wave while frozen
  EXPECT_FALSE(ai.ambushActive);

  ai.startIndex = 1;  // only the top state runs
  ai.Update(0.016f);
  EXPECT_EQ(old.updates, 0);
  EXPECT_EQ(fresh.updates, 1);
  EXPECT_EQ(ai.waves.size(), 1u);  // waves only come while nothing is frozen
  ai.startIndex = 0;
  // The wave left over must go, or a later test's Update with nothing frozen would start it.
  ai.waves.clear();
  old.Shutdown();
  fresh.Shutdown();
}

TEST_F(AIManagerTest, AComponentShutDownDuringThePassIsNotUpdatedAgain) {
  StateLists state;
  // The victim comes from the factory because Destroy will delete it; the killer lives on the
  // stack and is shut down by hand.
  GameObject* victim = GameObjectFactory::Instance().CreateFromComponents({"TestAI"});
  TestAI killer;
  killer.Initialize();
  ai.Update(0.016f);  // victim and killer join, in that order of adding
  // The rotation turns victim, killer into killer, victim. The victim then goes while it is still
  // ahead in the running pass, which is the case where a stale pointer would be used.
  std::rotate(state.ai.begin(), state.ai.begin() + 1, state.ai.end());  // killer first
  ASSERT_EQ(state.ai.front(), &killer);
  killer.onUpdate = [&] { GameObjectFactory::Instance().Destroy(victim); };

  ai.Update(0.016f);  // the victim would be updated after its deletion
  EXPECT_EQ(killer.updates, 1);
  EXPECT_EQ(state.ai.size(), 1u);
  killer.Shutdown();
}

TEST_F(AIManagerTest, PauseAndResumeSendEventFiveAndMoveTheStartIndex) {
  StateLists below;
  StateLists top;
  std::vector<bool> sent;
  // The listener captures `sent` by reference, so it has to be removed before this test returns.
  const int32_t id = EventDispatcher::Instance().AddListener<bool>([&](const bool& v) { sent.push_back(v); }, 5);
  TestAI a;
  a.Initialize();
  ai.startIndex = 1;  // a sub-state had frozen the state below

  ai.Pause();
  EXPECT_EQ(sent, std::vector<bool>{false});
  EXPECT_TRUE(ai.paused);
  // Pausing raises the index from 1 to the list count, 2, which freezes the top state as well.
  EXPECT_EQ(ai.startIndex, 2u);
  ai.Update(0.016f);
  ai.Update(0.016f);
  EXPECT_EQ(a.updates, 0);
  EXPECT_FALSE(top.Holds(&a));  // a paused manager does nothing at all

  ai.Resume();
  EXPECT_EQ(sent, (std::vector<bool>{false, true}));
  EXPECT_FALSE(ai.paused);
  // Resuming goes to 0 and not back to the 1 set before the pause, so the state below runs again
  // too.
  EXPECT_EQ(ai.startIndex, 0u);
  // Two calls are needed: `a` was still queued during the pause, so the first lets it join and the
  // second updates it.
  ai.Update(0.016f);
  ai.Update(0.016f);
  EXPECT_EQ(a.updates, 1);
  EventDispatcher::Instance().RemoveListener<bool>(id);
  a.Shutdown();
}

TEST_F(AIManagerTest, NothingRunsInTheEditorOrDuringAReplay) {
  StateLists state;
  TestAI a;
  a.Initialize();
  // Joining takes a call of its own. With that done here, the single call in each case below would
  // update `a` unless the mode forbids it.
  ai.Update(0.016f);
  const struct {
    bool editor;
    Global::PlaybackState playback;
    int updates;
  } cases[] = {{true, Global::PLAYBACK_OFF, 0},
               {false, Global::PLAYBACK_REPLAY, 0},
               {false, Global::PLAYBACK_RECORD, 1}};
  for (const auto& c : cases) {
    // Starting from 0 makes each expected number the result of one call: 0 in the editor and in a
    // replay, 1 while recording.
    a.updates = 0;
    Global::inEditor = c.editor;
    Global::playbackState = c.playback;
    ai.Update(0.016f);
    EXPECT_EQ(a.updates, c.updates) << c.editor << " " << c.playback;
  }
  Global::inEditor = false;
  Global::playbackState = Global::PLAYBACK_OFF;
  a.Shutdown();
}

TEST_F(AIManagerTest, FocusModeReachesTheUnfrozenListsUntilTheLevelIsCleared) {
  StateLists below;
  StateLists top;
  TestAI frozen, running;
  frozen.Initialize();
  ai.Update(0.016f);
  // Components join the newest list only, so `frozen` first lands in `top` and is moved down by
  // swapping the two lists.
  std::swap(below.ai, top.ai);  // frozen lives in the state below
  running.Initialize();
  ai.Update(0.016f);
  ai.startIndex = 1;

  ai.InitLevel();
  // Between InitLevel and Clear the manager passes event 1 on to the lists from the start index
  // up. With the index at 1, `running` hears it and `frozen` does not.
  EventDispatcher::Instance().Dispatch<bool>(true, 1);
  EventDispatcher::Instance().Dispatch<bool>(true, 5);  // another event: not focus mode
  EXPECT_EQ(running.slowTime, std::vector<bool>{true});
  EXPECT_TRUE(frozen.slowTime.empty());

  ai.Clear();
  EXPECT_TRUE(top.ai.empty());
  EXPECT_FALSE(below.ai.empty());  // only the newest list is emptied
  // Clear emptied this list, so `running` is put back by hand. That its record stays unchanged
  // then shows that the manager stopped listening, not merely that it had nobody to tell.
  top.ai.push_back(&running);
  EventDispatcher::Instance().Dispatch<bool>(false, 1);
  EXPECT_EQ(running.slowTime, std::vector<bool>{true});
  ai.startIndex = 0;
  running.Shutdown();
  frozen.Shutdown();
}

TEST_F(AIManagerTest, PlayerTargetGoesToEnemiesOnly) {
  StateLists state;
  GameObjectFactory& f = GameObjectFactory::Instance();
  GameObject* enemy = f.CreateFromComponents({"KappaMeleeAI", "ZuijinAI", "WanyudoAI"});
  // Tag 1 is what marks an object as an enemy here; the second object keeps its default tag and
  // must get no target.
  enemy->tag = 1;
  GameObject* friendly = f.CreateFromComponents({"KappaMeleeAI"});

  // With no object of that name the call must leave the target null and not fail.
  AIManager::SetPlayerTarget(enemy);  // no "Player" yet
  EXPECT_EQ(enemy->GetComponent<KappaMeleeAI>()->target, nullptr);

  GameObject* player = f.CreatePrefab("prefab/player.json");
  ASSERT_NE(player, nullptr);
  AIManager::SetPlayerTarget(enemy);
  AIManager::SetPlayerTarget(friendly);
  EXPECT_EQ(enemy->GetComponent<KappaMeleeAI>()->target, player);
  EXPECT_EQ(enemy->GetComponent<WanyudoAI>()->target, player);
  EXPECT_EQ(enemy->GetComponent<ZuijinAI>()->player, player);
  EXPECT_EQ(enemy->GetComponent<ZuijinAI>()->target, nullptr);  // its own field, not target
  EXPECT_EQ(friendly->GetComponent<KappaMeleeAI>()->target, nullptr);
}

TEST_F(AIManagerTest, AmbushWavesComeOneAfterTheOtherAndTheLastReleasesTheArena) {
  StateLists state;
  GameObjectFactory& f = GameObjectFactory::Instance();
  GameObject* player = f.CreatePrefab("prefab/player.json");
  FrameTrace::Instance().enabled = true;
  // The lock is set by hand so that its release after the last wave can be seen.
  CameraManager::Instance().ambushLock = true;

  ai.InitLevel();
  ai.waves = {
      {AmbushEntry{"prefab/ambush_enemy.json", Vector2D(10, 20)},
       AmbushEntry{"prefab/missing_enemy.json", Vector2D(0, 0)},  // reported and skipped
       AmbushEntry{"prefab/ambush_prop.json", Vector2D(50, 0)},   // no AI: does not hold the wave
       AmbushEntry{"prefab/ambush_enemy.json", Vector2D(30, 40)}},
      {AmbushEntry{"prefab/ambush_enemy.json", Vector2D(70, 0)}},
  };
  ai.releaseBarrier = true;

  // The objects are looked up afresh at each call, since a destroyed enemy leaves the index and an
  // older vector would still point to it.
  auto enemies = [&] {
    std::vector<GameObject*> out;
    for (auto [it, end] = state.index.equal_range("Kappa"); it != end; ++it) out.push_back(it->second);
    return out;
  };
  auto sounds = [] {
    // Taking the lines also empties the trace, so each count covers only what was played since the
    // previous call.
    const auto lines = FrameTrace::Instance().Take();
    return std::count(lines.begin(), lines.end(), "sound Resources/Audio/AMBUSH.wav 0.55");
  };

  // Of the four entries in the first wave one file is missing and one object has no AI. That
  // leaves 2 enemies to wait for, 3 puffs of smoke and 1 wave still to come.
  ai.Update(0.016f);
  ASSERT_EQ(enemies().size(), 2u);
  EXPECT_EQ(sounds(), 1);
  EXPECT_TRUE(ai.ambushActive);
  EXPECT_FALSE(ai.waveCleared);
  EXPECT_EQ(ai.remaining, 2);
  EXPECT_EQ(ai.waves.size(), 1u);
  EXPECT_EQ(state.Named("AmbushSmoke"), 3);  // one per object that appeared
  EXPECT_EQ(state.Named("Barrel"), 1);
  GameObject* first = enemies()[0];
  const auto* t = first->GetComponent<TransformComponent>();
  EXPECT_EQ(t->position, Vector3D(10, 20, 4));  // the prefab's depth stays
  EXPECT_EQ(first->GetComponent<KappaMeleeAI>()->target, player);
  EXPECT_TRUE(first->GetComponent<KappaMeleeAI>()->ambushMember);  // the first AI of the object
  EXPECT_FALSE(first->GetComponent<TestAI>()->ambushMember);
  const auto* emerge = first->GetComponent<AnimationSpriteCom>()->currentAnimation;
  ASSERT_NE(emerge, nullptr);
  EXPECT_EQ(emerge->name, "emerge");
  for (auto [it, end] = state.index.equal_range("AmbushSmoke"); it != end; ++it) {
    GameObject* smoke = it->second;
    EXPECT_EQ(smoke->GetComponent<TransformComponent>()->position.z, 7.0f);
    ASSERT_EQ(smoke->GetParticleSystems().size(), 1u);
    EXPECT_TRUE(smoke->GetParticleSystems()[0]->emitting);
    Animation* idle = smoke->GetComponent<AnimationSpriteCom>()->FindAnimation("idle");
    ASSERT_TRUE(idle && idle->onEnd);
    // Calling the handler directly stands for the end of the animation. It only queues the smoke
    // for cleanup, so the index being walked here does not change.
    idle->onEnd();  // the smoke goes when its puff has played
    EXPECT_EQ(CleanupSystem::Instance().pending.back(), smoke);
  }
  EXPECT_EQ(state.index.find("AmbushSmoke")->second->GetPosition(), Vector2D(10, 20));

  f.Destroy(enemies()[0]);
  // The count falls as soon as the enemy is destroyed, without waiting for the next Update.
  EXPECT_EQ(ai.remaining, 1);
  // One enemy is still alive, so this call brings neither new enemies nor a sound.
  ai.Update(0.016f);
  EXPECT_EQ(enemies().size(), 1u);
  EXPECT_EQ(sounds(), 0);

  f.Destroy(enemies()[0]);
  ai.Update(0.016f);  // the wave is dead: the next one comes
  ASSERT_EQ(enemies().size(), 1u);
  EXPECT_EQ(enemies()[0]->GetPosition(), Vector2D(70, 0));
  EXPECT_EQ(sounds(), 1);
  EXPECT_TRUE(ai.waves.empty());
  EXPECT_TRUE(ai.ambushActive);
  // An empty wave list is not the end: the arena stays locked while the last wave's enemy lives.
  EXPECT_TRUE(CameraManager::Instance().ambushLock);

  f.Destroy(enemies()[0]);
  ai.Update(0.016f);  // no wave left: the arena opens
  EXPECT_FALSE(ai.ambushActive);
  EXPECT_TRUE(ai.waveCleared);
  EXPECT_FALSE(CameraManager::Instance().ambushLock);
  EXPECT_TRUE(enemies().empty());
  EXPECT_EQ(sounds(), 0);
  ai.Clear();
}

// Neither entry yields an enemy: one file is missing and the other path leads out of the folder.
// The first Update starts the wave with 0 enemies to wait for, and the second finds no wave left
// and opens the arena, though nothing ever died.
TEST_F(AIManagerTest, AWaveOfOnlyBadEntriesDoesNotKeepTheArenaClosed) {
  StateLists state;
  CameraManager::Instance().ambushLock = true;
  ai.InitLevel();
  ai.waves = {{AmbushEntry{"prefab/missing_enemy.json", Vector2D(0, 0)},
               AmbushEntry{"../outside.json", Vector2D(0, 0)}}};
  ai.Update(0.016f);
  EXPECT_EQ(ai.remaining, 0);
  ai.Update(0.016f);
  EXPECT_FALSE(ai.ambushActive);
  EXPECT_FALSE(CameraManager::Instance().ambushLock);
  ai.Clear();
}

}  // namespace
