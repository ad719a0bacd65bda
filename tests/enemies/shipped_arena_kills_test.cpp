#include <string>

#include "ai/ZuijinAI.h"
#include "engine/AIManager.h"
#include "flow/ScoreManager.h"
#include "gameplay/SpawnTriggerComponent.h"
#include "render/CameraBarrierEvent.h"
#include "tests/enemies/ShippedLevelRun.h"

namespace {

// Kills inside the ambush arenas of the shipped levels: what opens an arena
// and what a death counts.
class ShippedArenaKillsTest : public ShippedLevelRun {
 protected:
  static CameraBarrierEvent* Arena() {
    auto& events = CameraManager::Instance().events;
    return events.size() == 1 ? dynamic_cast<CameraBarrierEvent*>(events.front().get()) : nullptr;
  }
  static AIComponent* AIOf(GameObject* o) {
    for (BaseComponent* c : o->components) {
      if (auto* ai = dynamic_cast<AIComponent*>(c)) return ai;
    }
    return nullptr;
  }
  // Wave members still standing: spawned by the ambush and not yet dead.
  int LiveWaveMembers() const {
    int n = 0;
    for (GameObject* e : Enemies()) {
      const AIComponent* ai = AIOf(e);
      n += ai && ai->ambushMember && ai->state != AI_DEAD;
    }
    return n;
  }
  // Plays on until `done`; false when the step budget ran out first.
  bool PlayUntil(const std::function<bool()>& done, const std::function<bool(GameObject*)>& spared = nullptr) {
    for (int step = 0; step < 4000; ++step) {
      if (done()) return true;
      if (Global::playerDead) return false;
      if (!CameraManager::Instance().events.empty() &&
          CameraManager::Instance().events.front()->state == CameraEvent::CINEMATIC) {
        Frame();
        continue;
      }
      PlayStep(floorY, spared);
    }
    return done();
  }
  bool OutOfArena() const {
    return CameraManager::Instance().events.empty() && PlayerAt().x > farWall + 200.0f;
  }
  // A Kappa that walked in after her: made where the level's own Kappas
  // stand, climbing out of the ground as they do.
  GameObject* Follower(float x) {
    GameObject* kappa = GameObjectFactory::Instance().CreatePrefab("prefab/kappa_melee.json");
    if (!kappa) return nullptr;
    kappa->SetPosition(Vector2D(x, PlayerAt().y + 40.0f));
    AIManager::SetPlayerTarget(kappa);
    kappa->InitializeComponents();
    AIManager::PlayKappaEmerge(kappa);
    return kappa;
  }
  int Sounds(const std::string& file) const {
    int n = 0;
    for (const std::string& line : game->trace) n += line.rfind("sound ", 0) == 0 && line.find(file) != std::string::npos;
    return n;
  }

  // 1-1 from the start, and its one arena; its far wall in farWall.
  CameraBarrierEvent* FirstArena() {
    Level("prefab/level1_1.json");
    floorY = PlayerAt().y;
    CameraBarrierEvent* arena = Arena();
    if (arena) farWall = arena->max.x;
    return arena;
  }

  float floorY = 0.0f;
  float farWall = 0.0f;
};

// Two enemies that followed her into the arena and die there do not count
// toward it: the tentacle comes only once every wave has come and died.
TEST_F(ShippedArenaKillsTest, OnlyTheArenasOwnWaveOpensIt) {
  CameraBarrierEvent* arena = FirstArena();
  ASSERT_NE(arena, nullptr);
  CameraManager& camera = CameraManager::Instance();
  ASSERT_TRUE(PlayUntil([&] { return camera.ambushLock; })) << "no ambush; she is at " << PlayerAt().x;

  const int killsLeft = arena->killsLeft;
  std::vector<GameObject*> followers = {Follower(PlayerAt().x - 120.0f), Follower(PlayerAt().x + 120.0f)};
  for (GameObject* f : followers) ASSERT_NE(f, nullptr);
  // Cut down once they are out of the ground, before the first wave is.
  ASSERT_TRUE(RunUntil([&] {
    for (GameObject* f : followers) {
      if (!f->GetComponent<BaseStatComponent>()->invulnerable) f->GetComponent<BaseStatComponent>()->hitpoint = 0;
    }
    return AIOf(followers[0])->state == AI_DEAD && AIOf(followers[1])->state == AI_DEAD;
  }, 600));
  EXPECT_EQ(arena->killsLeft, killsLeft);

  int wavesLeftAtCinematic = -1, membersLeftAtCinematic = -1;
  game->afterFrame = [&] {
    if (wavesLeftAtCinematic < 0 && !camera.events.empty() &&
        camera.events.front()->state == CameraEvent::CINEMATIC) {
      wavesLeftAtCinematic = static_cast<int>(AIManager::Instance().waves.size());
      membersLeftAtCinematic = LiveWaveMembers();
    }
  };
  // Dead, the followers are no one's target; their memory, once freed, may
  // hold the wave's next enemies, so none of these is spared by its address.
  ASSERT_TRUE(PlayUntil([&] { return OutOfArena(); }))
      << "she never got out; she is at " << PlayerAt().x << ", arena events " << camera.events.size();
  game->afterFrame = nullptr;
  EXPECT_EQ(wavesLeftAtCinematic, 0) << "the arena opened with a wave still to come";
  EXPECT_EQ(membersLeftAtCinematic, 0) << "the arena opened with wave members alive";
}

// The archer of 2-1's second wave, cut down at the top of a jump: one death
// sound, one kill on the board, one count for the arena, and it goes.
TEST_F(ShippedArenaKillsTest, AZuijinKilledInMidJumpDiesOnce) {
  Level("prefab/level2_1.json");
  floorY = PlayerAt().y;
  CameraBarrierEvent* arena = Arena();
  ASSERT_NE(arena, nullptr);
  const auto archerAI = [&]() -> ZuijinAI* {
    for (GameObject* e : Enemies("Zuijin")) {
      if (auto* ai = e->GetComponent<ZuijinAI>(); ai && ai->ambushMember) return ai;
    }
    return nullptr;
  };
  // The second wave's two are left alone until the archer has jumped.
  const auto secondWave = [&](GameObject* e) {
    return AIOf(e)->ambushMember && (e->name == "Zuijin" || e->name == "KappaShield");
  };
  ASSERT_TRUE(PlayUntil([&] { return archerAI() != nullptr; }, secondWave)) << "she is at " << PlayerAt().x;
  ZuijinAI* archer = archerAI();
  GameObject* body = archer->GetOwner();
  ASSERT_TRUE(RunUntil([&] { return archer->airborne && archer->state != AI_STUNNED; }, 600));

  const int kills = ScoreManager::Instance().kills;
  const int killsLeft = arena->killsLeft;
  const int deathSounds = Sounds("ZUIJINDEATH");
  body->GetComponent<BaseStatComponent>()->hitpoint = 0;
  const auto gone = [&] {
    for (GameObject* o : state->objects)
      if (o == body) return false;
    return true;
  };
  EXPECT_TRUE(RunUntil(gone, 600)) << "the dead archer is still there, playing " << Playing(body);
  EXPECT_EQ(Sounds("ZUIJINDEATH") - deathSounds, 1);
  EXPECT_EQ(ScoreManager::Instance().kills - kills, 1);
  EXPECT_EQ(killsLeft - arena->killsLeft, 1);
}

// A wave member that falls out of the world (through the ground, say) is
// gone without a kill, and its wave still ends: the next one comes and the
// arena opens once that one is cut down.
TEST_F(ShippedArenaKillsTest, AWaveMemberFallenOutOfTheWorldGoesAndTheArenaStillOpens) {
  CameraBarrierEvent* arena = FirstArena();
  ASSERT_NE(arena, nullptr);
  ASSERT_TRUE(PlayUntil([&] { return LiveWaveMembers() == 2; })) << "no wave; she is at " << PlayerAt().x;
  GameObject* faller = nullptr;
  for (GameObject* e : Enemies()) {
    if (AIOf(e)->ambushMember) faller = e;
  }
  faller->SetPosition(Vector2D(faller->GetPosition().x, -900.0f));
  const int kills = ScoreManager::Instance().kills;
  const auto gone = [&] {
    for (GameObject* o : state->objects)
      if (o == faller) return false;
    return true;
  };
  ASSERT_TRUE(RunUntil(gone, 30)) << "it keeps falling";
  EXPECT_EQ(ScoreManager::Instance().kills, kills);
  ASSERT_TRUE(PlayUntil([&] { return OutOfArena(); }))
      << "she never got out; she is at " << PlayerAt().x << ", arena events " << CameraManager::Instance().events.size();
}

// The same runs in a 16:9 window as wide as the parameter.
class ShippedWindowRun : public ShippedArenaKillsTest, public testing::WithParamInterface<int> {
 protected:
  ShippedWindowRun() {
    width = GetParam();
    height = width * 9 / 16;
  }
};

// At 1920 wide, 1-1's arena holds the camera at most at x 6130, which is its
// trigger. An ambush that begins while the camera is still short of that
// (chaos seed 82 paused on the frame she met the ambush's trigger, and the
// alert came on the resume frame) held the camera there, and once won opened
// nothing: released before its trigger, the arena kept the camera at the
// trigger, never past it, and she stood at the far wall for good. A small
// window's arena, whose trigger the held camera can pass, opens the same way.
class ShippedWideArenaTest : public ShippedWindowRun {};

TEST_P(ShippedWideArenaTest, AnAmbushBegunWithTheCameraShortOfTheArenaStillOpensIt) {
  CameraBarrierEvent* arena = FirstArena();
  ASSERT_NE(arena, nullptr);
  CameraManager& camera = CameraManager::Instance();
  GameObject* ambush = GameObjectFactory::Instance().FindByName("Ambush");
  ASSERT_NE(ambush, nullptr);
  auto* trigger = ambush->GetComponent<SpawnTriggerComponent>();
  ASSERT_NE(trigger, nullptr);
  ASSERT_TRUE(PlayUntil([&] { return PlayerAt().x > 5900.0f; })) << "she is at " << PlayerAt().x;
  ReleaseWalk();
  Frames(30);
  ASSERT_LT(camera.CameraX(), -arena->trigger.x);
  ASSERT_EQ(arena->state, CameraEvent::WAITING);
  trigger->OnCollide(Player());
  Frame();
  ASSERT_TRUE(camera.ambushLock);
  EXPECT_TRUE(PlayUntil([&] { return OutOfArena(); }))
      << "she never got out; she is at " << PlayerAt().x << ", the camera at " << camera.CameraX() << ", arena events "
      << camera.events.size();
}

INSTANTIATE_TEST_SUITE_P(Windows, ShippedWideArenaTest, testing::Values(1920, 960));

// A Kappa that walks into 1-2's bottomless pit leaves the world. Bodies far
// off screen are not moved, and at a short window that begins above the
// depth that ends her: it hung far below the view, alive, for good (at
// 1280x720 that depth came first; one froze at (2974, -896) before enemies
// that deep were removed).
class ShippedPitTest : public ShippedWindowRun {};

TEST_P(ShippedPitTest, AKappaFallenIntoThePitLeavesTheWorldUncounted) {
  Level("prefab/level1_2.json");
  // She waits past the pit, beyond the reach of a Kappa's leap out of it.
  Player()->SetPosition(Vector2D(3700.0f, PlayerAt().y));
  Frames(30);
  GameObject* kappa = Follower(2880.0f);  // over the pit
  ASSERT_NE(kappa, nullptr);
  const int kills = ScoreManager::Instance().kills;
  const auto gone = [&] {
    for (GameObject* o : state->objects)
      if (o == kappa) return false;
    return true;
  };
  ASSERT_TRUE(RunUntil(gone, 600)) << "it hangs at " << kappa->GetPosition().x << "," << kappa->GetPosition().y;
  EXPECT_EQ(ScoreManager::Instance().kills, kills);
}

INSTANTIATE_TEST_SUITE_P(Windows, ShippedPitTest, testing::Values(960, 1280));

}  // namespace
