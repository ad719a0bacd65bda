#include "tests/boss/BossTestWorld.h"

#include <fstream>
#include <sstream>

#include "ai/BossTakeHitBehaviour.h"
#include "gameplay/SlashStatComponent.h"
#include "physics/LineSegment.h"

namespace {

// A body with 3 hit points whose guard faces left (strokes moving right are
// side-blocked) and that blocks downward strokes.
class BossTakeHitTest : public BossTestWorld {
 protected:
  void SetUp() override {
    BossTestWorld::SetUp();
    body = Spawn("prefab/boss_body.json");
    takeHit = body->GetComponent<BossTakeHitBehaviour>();
    stats = body->GetComponent<BaseStatComponent>();
    stroke = Spawn("prefab/stroke.json");
    Global::bossMainBodyHP = 10;
  }
  void Slash(int direction, float angle) {
    stroke->GetComponent<SlashStatComponent>()->direction = direction;
    static_cast<LineSegment*>(stroke->GetComponent<ColliderComponent>()->shapes.front())->angle = angle;
    Collide(takeHit, stroke);
  }

  GameObject* body = nullptr;
  BossTakeHitBehaviour* takeHit = nullptr;
  BaseStatComponent* stats = nullptr;
  GameObject* stroke = nullptr;
};

TEST_F(BossTakeHitTest, UnblockedSlashesLowerThePoolAndLogIt) {
  ASSERT_NE(takeHit, nullptr);
  EXPECT_TRUE(takeHit->GetBlockUp());
  TempDir dir;
  LogSink sink;
  sink.levelMask = LOG_DEBUG;
  sink.file.open(dir.File("log.txt"));
  Logger::Instance().AddSink(&sink);

  struct Case {
    int direction;
    float angle;
    bool lands;
  };
  const Case cases[] = {
      {2, 90.0f, true},    // straight up: never side-blocked
      {6, 90.0f, false},   // down: blocked by direction
      {4, 170.0f, true},   // moving left, from the open side
      {0, 10.0f, false},   // moving right into the guard
      {1, 80.0f, true},    // within 15 degrees of vertical
  };
  int pool = Global::bossMainBodyHP;
  int hp = stats->hitpoint;
  for (const Case& c : cases) {
    Sounds();
    Slash(c.direction, c.angle);
    if (c.lands) {
      --pool;
      --hp;
    }
    EXPECT_EQ(Global::bossMainBodyHP, pool) << c.direction << " " << c.angle;
    EXPECT_EQ(stats->hitpoint, hp) << c.direction << " " << c.angle;
    EXPECT_EQ(Count(Sounds(), "Resources/Audio/SLASH_0"), c.lands ? 1 : 0);
  }
  Logger::Instance().sinks.erase(
      std::remove(Logger::Instance().sinks.begin(), Logger::Instance().sinks.end(), &sink),
      Logger::Instance().sinks.end());
  sink.file.close();
  std::ifstream in(dir.File("log.txt"));
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("BOSS HP : 9"), std::string::npos);
  EXPECT_NE(text.str().find("BOSS HP : 8"), std::string::npos);
  EXPECT_NE(text.str().find("BOSS HP : 7"), std::string::npos);
  EXPECT_EQ(text.str().find("BOSS HP : 6"), std::string::npos);
}

// The pool is the boss's life, not the body's own points: with those used
// up a slash still lowers the pool, down to 0 and no further.
TEST_F(BossTakeHitTest, SlashesLowerThePoolWhateverTheBodysOwnPointsButNotBelowZero) {
  Collide(takeHit, Spawn("prefab/player.json"));
  EXPECT_EQ(Global::bossMainBodyHP, 10);
  stats->hitpoint = 0;
  Global::bossMainBodyHP = 2;
  for (int i = 0; i < 3; ++i) {
    Sounds();
    Slash(2, 90.0f);
    EXPECT_EQ(Count(Sounds(), "Resources/Audio/SLASH_0"), 1) << i;
  }
  EXPECT_EQ(Global::bossMainBodyHP, 0);
  EXPECT_EQ(stats->hitpoint, 0);
}

}  // namespace
