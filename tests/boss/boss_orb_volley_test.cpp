#include "tests/boss/BossTestWorld.h"

#include <map>
#include <set>

#include "ai/AkkorokamuiAimAI.h"
#include "ai/AkkorokamuiLaunchAI.h"
#include "ai/AkkorokamuiOrbAI.h"
#include "physics/PhysicsCom.h"
#include "render/AnimationSpriteCom.h"

namespace {

// Frames of 1/16 s keep the volley's timers exact.
constexpr float kStep = 0.0625f;

class BossOrbVolleyTest : public BossTestWorld {
 protected:
  void SetUp() override {
    BossTestWorld::SetUp();
    boss = Spawn("prefab/boss.json");
    ai = boss->GetComponent<AkkorokamuiAI>();
    player = Spawn("prefab/player.json");
    Frame(kStep);
    ai->started = true;
    ai->phase = 3;
    ai->refilling = false;
    ai->bodyVulnerable = true;
    Global::bossTentacleHP = 2;
    Global::bossMainBodyHP = 5;
  }
  std::vector<GameObject*> Named(const std::string& name) const {
    std::vector<GameObject*> out;
    for (GameObject* o : objects)
      if (o->name == name) out.push_back(o);
    return out;
  }
  // Each object of that name seen for the first time: (x relative to the
  // boss, y, key), in creation order.
  struct Seen {
    float dx;
    float y;
    int key;
    float at;
  };
  void Track(float now) {
    // A destroyed object's address may come back for a new one.
    for (auto it = known.begin(); it != known.end();)
      it = std::find(objects.begin(), objects.end(), *it) == objects.end() ? known.erase(it) : std::next(it);
    for (GameObject* o : objects) {
      if (!known.insert(o).second) continue;
      const float dx = X(o) - X(boss);
      if (auto* orb = o->GetComponent<AkkorokamuiOrbAI>()) orbs.push_back({dx, Y(o), orb->key, now});
      if (auto* aim = o->GetComponent<AkkorokamuiAimAI>()) aims.push_back({dx, Y(o), aim->key, now});
      if (auto* launch = o->GetComponent<AkkorokamuiLaunchAI>()) launches.push_back({dx, Y(o), launch->side, now});
    }
  }

  GameObject* boss = nullptr;
  AkkorokamuiAI* ai = nullptr;
  GameObject* player = nullptr;
  std::set<GameObject*> known;
  std::vector<Seen> orbs, aims, launches;
};

TEST_F(BossOrbVolleyTest, OpeningPassesThenASweepOutAndBackWithMatchingKeys) {
  for (GameObject* o : objects) known.insert(o);
  ai->EnterState(BOSS_ORB_VOLLEY);
  float now = 0.0f;
  Track(now);
  int frames = 0;
  while (ai->bossState == BOSS_ORB_VOLLEY && frames < 400) {
    Frame(kStep);
    now += kStep;
    ++frames;
    Track(now);
  }
  Frame(kStep);  // the volley ends in a timer, after the AI's update: the first sink step comes next
  // About ten seconds; a timer started from another's tick may gain a frame.
  EXPECT_GE(now, 9.5f);
  EXPECT_LE(now, 10.1f);
  EXPECT_EQ(ai->bossState, BOSS_NEAR_SINK);
  EXPECT_EQ(Y(boss), 150.0f - 300.0f);  // set to the near top, then the first sink step
  EXPECT_EQ(ai->bodySprite->GetPlayLabel(), "emerge");

  ASSERT_EQ(launches.size(), 6u);  // at 0, 2.5 and 5 s
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(launches[i].dx, i % 2 ? 100.0f : -100.0f);
    EXPECT_EQ(launches[i].y, 350.0f);
    EXPECT_EQ(launches[i].key, static_cast<int>(i % 2));
  }
  ASSERT_EQ(aims.size(), 24u);
  ASSERT_EQ(orbs.size(), 24u);
  const float ks[4] = {-512.0f, -256.0f, 0.0f, 256.0f};
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 4; ++i) {
      const Seen& aim = aims[static_cast<size_t>(pass * 4 + i)];
      const Seen& orb = orbs[static_cast<size_t>(pass * 4 + i)];
      EXPECT_EQ(aim.dx, 192.0f * static_cast<float>(pass) + ks[i]);
      EXPECT_EQ(aim.y, 150.0f);
      EXPECT_EQ(orb.dx, aim.dx);
      EXPECT_EQ(orb.y, 700.0f);
      EXPECT_EQ(aim.key, pass);
      EXPECT_EQ(orb.key, pass);
      EXPECT_GT(orb.at, aim.at);
    }
  }
  // The sweep: 64, 192, 320, 448 out with key 0, then 448, 320, 192, 64 back
  // with key 1; each orb pair lands on the markers made with it.
  const float sweep[8] = {64.0f, 192.0f, 320.0f, 448.0f, 448.0f, 320.0f, 192.0f, 64.0f};
  for (int p = 0; p < 8; ++p) {
    const int key = p < 4 ? 0 : 1;
    for (int side = 0; side < 2; ++side) {
      const float dx = side == 0 ? sweep[p] : -sweep[p];
      const Seen& aim = aims[static_cast<size_t>(8 + 2 * p + side)];
      const Seen& orb = orbs[static_cast<size_t>(8 + 2 * p + side)];
      EXPECT_EQ(aim.dx, dx) << p;
      EXPECT_EQ(orb.dx, dx) << p;
      EXPECT_EQ(aim.key, key) << p;
      EXPECT_EQ(orb.key, key) << p;
    }
  }
}

TEST_F(BossOrbVolleyTest, FocusModeAndDeathHoldTheVolley) {
  ai->EnterState(BOSS_ORB_VOLLEY);
  Frames(20, kStep);
  const size_t before = objects.size();
  EventDispatcher::Instance().Dispatch<bool>(true, 1);
  Frames(64, kStep);
  EXPECT_EQ(objects.size(), before);
  EventDispatcher::Instance().Dispatch<bool>(false, 1);
  Frames(16, kStep);
  EXPECT_GT(objects.size(), before);

  ai->EnterState(BOSS_DYING);
  const size_t dying = objects.size();
  Frames(200, kStep);
  EXPECT_EQ(ai->bossState, BOSS_DYING);
  // Nothing new once dying (launches may have gone on their own).
  EXPECT_LE(objects.size(), dying);
}

TEST_F(BossOrbVolleyTest, OrbsBurstOnlyOnMarkersOfTheirPassAndHurtOnce) {
  GameObject* aim0 = Spawn("prefab/akkorokamui_aim.json");
  GameObject* aim1 = Spawn("prefab/akkorokamui_aim.json");
  aim1->GetComponent<AkkorokamuiAimAI>()->key = 1;
  GameObject* orbObject = Spawn("prefab/akkorokamui_orb.json");
  auto* orb = orbObject->GetComponent<AkkorokamuiOrbAI>();
  orb->key = 1;
  auto* stats = player->GetComponent<BaseStatComponent>();
  const int hp = stats->hitpoint;

  Collide(orb, player);
  Collide(orb, player);
  EXPECT_EQ(stats->hitpoint, hp - 2);
  EXPECT_TRUE(orb->hitPlayer);

  Collide(aim0->GetComponent<AkkorokamuiAimAI>(), orbObject);  // the other pass falls through
  EXPECT_FALSE(orb->exploded);
  Sounds();
  Collide(aim1->GetComponent<AkkorokamuiAimAI>(), orbObject);
  EXPECT_TRUE(orb->exploded);
  EXPECT_TRUE(aim1->GetComponent<AkkorokamuiAimAI>()->triggered);
  EXPECT_EQ(Count(Sounds(), "Resources/Audio/ORBLANDING.wav 0.2"), 1);
  auto* sprite = orbObject->GetComponent<ComplexSpriteComponent>();
  EXPECT_EQ(sprite->GetPlayLabel(), "explode");
  orb->Explode();  // a second burst does nothing
  EXPECT_EQ(TweenSystem::Instance().tweens.size(), 1u);

  Frame(kStep);
  EXPECT_EQ(orbObject->GetComponent<PhysicsCom>()->velocity.y, 0.0f);
  EXPECT_EQ(CountNamed("AkkorokamuiAim"), 1);  // the triggered marker is gone
  Frames(3, kStep);
  EXPECT_NEAR(sprite->alpha, 0.5f, 0.01f);
  Frames(6, kStep);
  EXPECT_EQ(CountNamed("AkkorokamuiOrb"), 0);
}

TEST_F(BossOrbVolleyTest, LaunchFliesOutAfterItsSpawnAndGoesTwoSecondsLater) {
  GameObject* left = Spawn("prefab/akkorokamui_launch.json");
  GameObject* right = Spawn("prefab/akkorokamui_launch.json");
  right->GetComponent<AkkorokamuiLaunchAI>()->side = 1;
  Frames(4, kStep);  // "spawn": two frames of 0.1 s
  const Vector2D vl = left->GetComponent<PhysicsCom>()->velocity;
  const Vector2D vr = right->GetComponent<PhysicsCom>()->velocity;
  EXPECT_NEAR(vl.x, -250.0f, 0.01f);
  EXPECT_NEAR(vl.y, 433.0127f, 0.01f);
  EXPECT_NEAR(vr.x, 250.0f, 0.01f);
  EXPECT_EQ(left->GetComponent<AnimationSpriteCom>()->GetPlayLabel(), "attack");

  EventDispatcher::Instance().Dispatch<bool>(true, 1);
  Frames(64, kStep);
  EXPECT_EQ(CountNamed("AkkorokamuiLaunch"), 2);  // its life waits during focus mode
  EventDispatcher::Instance().Dispatch<bool>(false, 1);
  Frames(34, kStep);
  EXPECT_EQ(CountNamed("AkkorokamuiLaunch"), 0);
}

TEST_F(BossOrbVolleyTest, LaunchWithoutASpawnAnimationStillGoes) {
  UseDataFolder(ShippedDataFolder());  // the shipped one has no sprite
  GameObject* launch = Spawn("prefab/akkorokamui_launch.json");
  ASSERT_NE(launch, nullptr);
  Frames(31, kStep);
  EXPECT_EQ(CountNamed("AkkorokamuiLaunch"), 1);
  Frames(3, kStep);
  EXPECT_EQ(CountNamed("AkkorokamuiLaunch"), 0);
}

}  // namespace
