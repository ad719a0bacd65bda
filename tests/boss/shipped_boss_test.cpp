#include "tests/boss/BossTestWorld.h"

#include <rapidjson/document.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ai/BossTakeHitBehaviour.h"
#include "engine/AudioManager.h"
#include "gameplay/SlashStatComponent.h"
#include "physics/LineSegment.h"

namespace {

// The shipped boss prefab runs its fight through its first phase.
class ShippedBossTest : public BossTestWorld {
 protected:
  void SetUp() override {
    BossTestWorld::SetUp();
    UseDataFolder(ShippedDataFolder());
  }
};

TEST_F(ShippedBossTest, FirstPhaseRunsOnTheShippedData) {
  GameObject* boss = Spawn("prefab/akkorokamui.json");
  ASSERT_NE(boss, nullptr);
  auto* ai = boss->GetComponent<AkkorokamuiAI>();
  ASSERT_NE(ai, nullptr);
  ASSERT_NE(ai->tentacleB1, nullptr);
  GameObject* player = Spawn("prefab/player.json");
  Frame();
  ai->OnCollide(player);
  CameraManager& camera = CameraManager::Instance();
  int frames = 0;
  while (ai->tentacleStep != 4 && frames < 2000) {
    Frame(1.0f / 60.0f);
    if (camera.letterboxState == 1) camera.letterboxState = 0;
    if (camera.letterboxState == 2) {
      camera.letterboxState = 0;
      camera.cinematicActive = false;
    }
    ++frames;
  }
  EXPECT_EQ(ai->tentacleStep, 4);
  // With one idle sheet in the prefab every idle variant idles on it, so
  // the pair goes on to strike and retreat.
  frames = 0;
  while (ai->tentacleStep != 1 && frames < 3000) {
    Frame(1.0f / 60.0f);
    ++frames;
  }
  EXPECT_EQ(ai->tentacleStep, 1);
  EXPECT_EQ(Global::bossTentacleHP, ai->tentacleHP1);
  EXPECT_EQ(ai->phase, 1);
  // Killing it ends the level once even without its death sprite.
  ai->phase = 3;
  ai->bodyVulnerable = true;
  ai->refilling = false;
  Global::bossMainBodyHP = 0;
  Frames(600, 1.0f / 60.0f);
  EXPECT_EQ(completions.size(), 1u);
}

// On the shipped 1920 x 1080 screen the boss's bars keep clear of the
// heroine's HUD and of the screen's edges, and each bar, even full, leaves
// its frame's name beside it.
TEST_F(ShippedBossTest, BossBarsStayClearOfTheHeroinesHudAndLeaveTheirNamesSeen) {
  struct Box {
    float left, right, bottom, top;
  };
  const auto boxOf = [](const SpriteComponent* sprite) {
    Matrix4 w;
    sprite->GetWorldMatrix(w);
    const float hw = std::fabs(w.m[0]) / 2.0f, hh = std::fabs(w.m[5]) / 2.0f;
    return Box{w.m[3] - hw, w.m[3] + hw, w.m[7] - hh, w.m[7] + hh};
  };
  GameObject* hud = Spawn("prefab/hud.json");
  GameObject* bossHud = Spawn("prefab/hud_boss.json");
  ASSERT_TRUE(hud && bossHud);
  const std::vector<SpriteComponent*> bars = bossHud->GetSpriteComponents();
  ASSERT_EQ(bars.size(), 4u);  // frame and bar, twice
  for (SpriteComponent* mine : hud->GetSpriteComponents()) {
    const Box a = boxOf(mine);
    for (const SpriteComponent* boss : bars) {
      const Box b = boxOf(boss);
      EXPECT_FALSE(a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top)
          << mine->GetTexture() << " [" << a.left << ", " << a.right << "] overlaps " << boss->GetTexture() << " ["
          << b.left << ", " << b.right << "]";
    }
  }
  for (size_t i = 0; i < bars.size(); i += 2) {
    const Box frame = boxOf(bars[i]), bar = boxOf(bars[i + 1]);
    EXPECT_GE(frame.left, -960.0f);
    EXPECT_LE(frame.right, 960.0f);
    EXPECT_LE(frame.top, 460.0f) << "under the closed letterbox bar";
    EXPECT_LE(bar.right, frame.right);
    EXPECT_GE(bar.bottom, frame.bottom);
    EXPECT_LE(bar.top, frame.top);
    EXPECT_GE(bar.left - frame.left, 150.0f) << bars[i]->GetTexture() << ": no room for the name left of the bar";
  }
}

// The components each shipped boss prefab carries for the code that drives
// it (a leading '!' marks one it must not carry).
struct BossPrefab {
  const char* file;
  std::vector<std::string> components;
};

const BossPrefab kBossPrefabs[] = {
    {"prefab/akkorokamui.json", {"ComplexSpriteComponent", "AnimationSpriteComponent", "PhysicsComponent",
                                 "BaseStatComponent", "AkkorokamuiAI", "BossTakeHitBehaviour"}},
    // Slashes on a big tentacle are only counted; the boss judges the pair.
    {"prefab/tentacle_a.json", {"ComplexSpriteComponent", "BaseStatComponent", "TentacleAAI",
                                "!BossTakeHitBehaviour", "!TakeHitDirectionBehaviour", "!TakeHitBehaviour"}},
    {"prefab/tentacle_b.json", {"ComplexSpriteComponent", "BaseStatComponent", "TentacleBAI",
                                "!BossTakeHitBehaviour", "!TakeHitDirectionBehaviour", "!TakeHitBehaviour"}},
    {"prefab/tentacle_mini.json", {"ComplexSpriteComponent", "PhysicsComponent", "BaseStatComponent",
                                   "TakeHitDirectionBehaviour", "ConePS", "TentacleMiniAI"}},
    {"prefab/akkorokamui_mini.json", {"PhysicsComponent", "BaseStatComponent", "ConePS", "AkkorokamuiMiniAI"}},
    {"prefab/akkorokamui_launch.json", {"PhysicsComponent", "AnimationSpriteComponent", "AkkorokamuiLaunchAI"}},
    {"prefab/akkorokamui_aim.json", {"ColliderComponent", "AkkorokamuiAimAI"}},
    {"prefab/akkorokamui_orb.json", {"AnimationSpriteComponent", "SpherePS", "PhysicsComponent", "ColliderComponent",
                                     "AkkorokamuiOrbAI"}},
};

bool ParsePrefab(const std::string& file, rapidjson::Document& doc) {
  std::ifstream in(std::string(KIRIBANE_SOURCE_DIR "/game/") + file);
  std::stringstream text;
  text << in.rdbuf();
  doc.Parse(text.str().c_str());
  return in.good() && doc.IsObject() && doc.HasMember("data");
}

TEST(ShippedBossPrefabs, CarryTheComponentsTheirCodeUses) {
  for (const BossPrefab& row : kBossPrefabs) {
    SCOPED_TRACE(row.file);
    rapidjson::Document doc;
    ASSERT_TRUE(ParsePrefab(row.file, doc));
    std::multiset<std::string> present;
    for (const auto& c : doc["data"].GetArray()) present.insert(c["ComponentName"].GetString());
    for (const std::string& name : row.components) {
      if (name[0] == '!') {
        EXPECT_EQ(present.count(name.substr(1)), 0u) << name.substr(1);
      } else {
        EXPECT_GT(present.count(name), 0u) << name;
      }
    }
  }
}

// Only the shown sheet of a tentacle collides: the rest pose that hidden
// sheets hold has no box, and every other pose has one (so slashes land and
// strikes hurt where the tentacle is drawn).
TEST(ShippedBossPrefabs, TentacleSheetsCollideOnlyWhenShown) {
  for (const char* file : {"prefab/tentacle_a.json", "prefab/tentacle_b.json", "prefab/tentacle_mini.json"}) {
    SCOPED_TRACE(file);
    rapidjson::Document doc;
    ASSERT_TRUE(ParsePrefab(file, doc));
    for (const auto& c : doc["data"].GetArray()) {
      if (std::string(c["ComponentName"].GetString()) != "ComplexSpriteComponent") continue;
      EXPECT_EQ(std::string(c["PlayLabel"].GetString()), "idle");
      for (const auto& a : c["Animations"].GetArray()) {
        const bool rest = std::string(a["Name"].GetString()) == "idle";
        for (const auto& f : a["AnimationData"].GetArray()) {
          const auto& shapes = f["CollisionShapes"];
          EXPECT_EQ(shapes.Empty(), rest) << c["Texture"].GetString() << " " << a["Name"].GetString();
          // The box stays inside the drawn 256 x 640 sheet.
          for (const auto& shape : shapes.GetArray()) {
            EXPECT_LE(shape["Center"][1].GetFloat() + shape["Dimension"][1].GetFloat() / 2, 320.5f);
            EXPECT_GE(shape["Center"][1].GetFloat() - shape["Dimension"][1].GetFloat() / 2, -320.5f);
          }
        }
      }
    }
  }
}

// Slashes that land while the third phase refills the body pool wear down
// the body's own hit points; the pool must still fall to every slash after,
// and the boss be beaten.
TEST_F(ShippedBossTest, SlashesDuringTheLastRefillNeverMakeTheBossUnbeatable) {
  GameObject* boss = Spawn("prefab/akkorokamui.json");
  ASSERT_NE(boss, nullptr);
  auto* ai = boss->GetComponent<AkkorokamuiAI>();
  auto* takeHit = boss->GetComponent<BossTakeHitBehaviour>();
  auto* stats = boss->GetComponent<BaseStatComponent>();
  ASSERT_TRUE(ai && takeHit && stats);
  GameObject* slash = Spawn("prefab/slash.json");
  ASSERT_NE(slash, nullptr);
  slash->GetComponent<SlashStatComponent>()->direction = 2;  // straight up: never blocked by side
  static_cast<LineSegment*>(slash->GetComponent<ColliderComponent>()->shapes.front())->angle = 90.0f;
  GameObject* player = Spawn("prefab/player.json");
  Frame();
  ai->OnCollide(player);
  // No cinematic holds the refill here.
  CameraManager& camera = CameraManager::Instance();
  const auto frame = [&] {
    camera.letterboxState = 0;
    camera.cinematicActive = false;
    Frame();
  };

  // The third phase's refill, the body's own points mostly spent already.
  ai->phase = 3;
  ai->refilling = true;
  ai->bodyVulnerable = false;
  Global::bossMainBodyHP = 0;
  stats->hitpoint = 100;
  for (int i = 0; i < 150; ++i) {
    Collide(takeHit, slash);
    frame();
  }
  for (int i = 0; i < 1000 && !ai->bodyVulnerable; ++i) frame();
  ASSERT_TRUE(ai->bodyVulnerable) << "the refill never ended";
  EXPECT_LE(stats->hitpoint, 0);
  const int pool = Global::bossMainBodyHP;
  ASSERT_GT(pool, 0);
  for (int i = 0; i < pool; ++i) Collide(takeHit, slash);
  EXPECT_EQ(Global::bossMainBodyHP, 0);
  frame();
  EXPECT_EQ(ai->bossState, BOSS_DYING);
}

}  // namespace
