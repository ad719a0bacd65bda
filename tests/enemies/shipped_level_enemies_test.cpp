#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ai/KappaHelmetAI.h"
#include "ai/KappaMeleeAI.h"
#include "ai/KappaShieldAI.h"
#include "ai/OnmorakiAI.h"
#include "engine/CleanupSystem.h"
#include "flow/ScoreManager.h"
#include "gameplay/LootManager.h"
#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "render/DebugRectComponent.h"
#include "render/GLRenderSystem.h"
#include "render/ParticleSystem.h"
#include "render/SpriteRegistry.h"
#include "tests/enemies/ShippedLevelRun.h"

namespace {

// Each enemy kind where a shipped level puts it into play: a player goes
// through the level cutting down what comes on screen until the kind shows
// up; then she lets it act. It wakes and comes for her (or shoots), hurts her
// when its attack connects, and falls to a few clean strokes; its death
// plays, counts once and rolls for a soul orb when the kind does.
struct EnemyCase {
  const char* level;
  const char* name;
  int budget;               // strokes that must do
  std::set<std::string> attacks;  // animations it plays when it attacks
  const char* shot;         // the object its attack throws, or "" for a strike
  const char* deathSound;   // "" for none
  bool rollsForOrb;
  bool fromNest;            // only a bird its nest made counts
  bool stands;              // it keeps its place
};

float Distance(const Vector2D& a, const Vector2D& b) { return std::hypot(a.x - b.x, a.y - b.y); }

std::string CaseName(const testing::TestParamInfo<EnemyCase>& info) {
  const std::string level = info.param.level;
  return std::string(info.param.name) + (info.param.fromNest ? "FromNest" : "") + "In" +
         level.substr(level.find("level") + 5, 3);
}

class ShippedEnemyTest : public ShippedLevelRun, public testing::WithParamInterface<EnemyCase> {
 protected:
  bool Subject(GameObject* o) const {
    const EnemyCase& c = GetParam();
    if (o->name != c.name) return false;
    if (!c.fromNest) return true;
    const auto* bird = o->GetComponent<OnmorakiAI>();
    return bird && bird->spawner;
  }
  // Still in the level (a dead enemy is deleted at the end of "dead") and alive.
  bool Present(GameObject* o) const {
    return std::find(state->objects.begin(), state->objects.end(), o) != state->objects.end() && Alive(o);
  }
  // Up: out of the ground, out of its shell, or in the air.
  static bool Up(GameObject* o) {
    if (auto* m = o->GetComponent<KappaMeleeAI>()) return m->emerged;
    if (auto* h = o->GetComponent<KappaHelmetAI>()) return h->emerged;
    if (auto* s = o->GetComponent<KappaShieldAI>()) return s->raised;
    return !o->GetComponent<BaseStatComponent>()->invulnerable;
  }
  // The kind's nearest on screen that is up, or null.
  GameObject* Seen() const {
    const float cx = CameraManager::Instance().CameraX();
    for (GameObject* e : Enemies()) {
      if (Subject(e) && Up(e) && std::fabs(e->GetPosition().x - cx) < 600.0f) return e;
    }
    return nullptr;
  }
};

TEST_P(ShippedEnemyTest, WakesFightsHurtsAndFallsToAFewStrokes) {
  const EnemyCase& c = GetParam();
  Level(c.level);
  for (GameObject* e : Enemies(c.name)) EXPECT_FALSE(Up(e) && e->GetComponent<KappaMeleeAI>()) << "up before she came";
  const float floorY = PlayerAt().y;
  // It and its shots are left to fly at her.
  const auto spared = [&](GameObject* o) { return Subject(o) || (*c.shot && o->name == c.shot); };
  GameObject* subject = nullptr;
  for (int step = 0; step < 1500 && !(subject = Seen()) && !Global::playerDead; ++step) PlayStep(floorY, spared);
  ASSERT_NE(subject, nullptr) << "never came up on screen; she is at " << PlayerAt().x;

  // She cuts down the others and waits for it near its height, until it has
  // moved, attacked and hurt her. Each stroke notes the score first, in case
  // it takes it too.
  int kills = 0, chance = 0;
  std::map<GameObject*, std::string> before;  // every enemy on hand while the strokes fly, by name
  const auto note = [&] {
    kills = ScoreManager::Instance().kills;
    chance = LootManager::Instance().orbChance;
    before.clear();
    for (GameObject* e : Enemies()) before.emplace(e, e->name);
  };
  Vector2D woke = subject->GetPosition();
  bool moved = false, attacked = false, hurt = false;
  int hp = PlayerHP();
  for (int i = 0; i < 2400 && !(hurt && attacked && (moved || c.stands)) && !Global::playerDead; ++i) {
    if (!Present(subject)) {
      // Taken by a stroke at another or by a hazard: on to the next of its kind.
      subject = Seen();
      if (!subject) {
        if (GameObject* other = NearestTarget(spared)) StrokeUpThrough(other, 120.0f, 90.0f);
        ReleaseWalk();
        Frames(10);
        continue;
      }
      woke = subject->GetPosition();
    }
    if (GameObject* other = NearestTarget(spared); other && CameraManager::Instance().inputEnabled) {
      note();
      StrokeUpThrough(other, 120.0f, 90.0f);  // short, to spare a bird above it
      hp = PlayerHP();
      continue;
    }
    // Whatever of the enemies and their shots is nearest her before the frame
    GameObject* nearest = nullptr;
    for (GameObject* e : Enemies()) {
      if (!nearest || Distance(e->GetPosition(), PlayerAt()) < Distance(nearest->GetPosition(), PlayerAt())) {
        nearest = e;
      }
    }
    // (Within reach of her: a burning deck or a blast hurts her too.)
    const bool itsOwn = nearest && Distance(nearest->GetPosition(), PlayerAt()) < 200.0f &&
                        (nearest == subject || (*c.shot && nearest->name == c.shot));
    // A bird shoots down from above its highest ledge: she waits to its right,
    // past the ledge she may be under, so its fireballs have a way to her.
    const bool bird = subject->GetComponent<OnmorakiAI>() != nullptr;
    if (bird && subject->GetPosition().x > PlayerAt().x - 150.0f) {
      Walk(kKeyD, floorY);
    } else if (std::fabs(subject->GetPosition().x - PlayerAt().x) > 500.0f) {
      Walk(subject->GetPosition().x > PlayerAt().x ? kKeyD : kKeyA, floorY);
    } else {
      ReleaseWalk();
      Frame();
    }
    moved = moved || Distance(subject->GetPosition(), woke) > 30.0f;
    if (!attacked && c.attacks.count(Playing(subject)) > 0) {
      attacked = true;
      Shot(CaseName(testing::TestParamInfo<EnemyCase>(c, 0)) + "_attacks");
    }
    if (PlayerHP() < hp && itsOwn && !hurt) {
      hurt = true;
      Shot(CaseName(testing::TestParamInfo<EnemyCase>(c, 0)) + "_hits");
    }
    hp = PlayerHP();
  }
  ASSERT_TRUE(Present(subject)) << "none of its kind left";
  EXPECT_TRUE(attacked) << c.name << " never attacked; playing " << Playing(subject);
  EXPECT_TRUE(hurt) << c.name << " never hurt her";
  EXPECT_TRUE(moved || c.stands) << c.name << " never moved from " << woke.x << "," << woke.y;
  ASSERT_FALSE(Global::playerDead);

  // Clean upward strokes through it.
  if (Present(subject)) note();
  strokes = 0;
  while (Present(subject) && strokes < 3 * c.budget && !Global::playerDead) {
    if (!Up(subject)) {
      ReleaseWalk();
      Frame();  // in its shell: wait until it comes out
      continue;
    }
    for (GameObject* e : Enemies()) before.emplace(e, e->name);
    StrokeUpThrough(subject);
  }
  EXPECT_FALSE(Present(subject));
  EXPECT_LE(strokes, c.budget);
  Frames(2);
  ASSERT_EQ(std::count(state->objects.begin(), state->objects.end(), subject), 1) << "gone without its death";
  EXPECT_EQ(Playing(subject), "dead");
  if (*c.deathSound) {
    EXPECT_TRUE(TraceHas(c.deathSound));
  }
  // It leaves the level once its death has played: looked for every frame, as
  // a later object (a nest's next bird) may be made at its address.
  bool gone = false;
  for (int i = 0; i < 120; ++i) {
    Frame();
    gone = gone || std::count(state->objects.begin(), state->objects.end(), subject) == 0;
  }
  // Each death counts once (a stroke may take a neighbour or a shot too).
  const std::vector<GameObject*> after = Enemies();
  int died = 0;
  std::string names;
  for (const auto& [e, name] : before) {
    const bool shot = name == "Spear" || name == "Arrow" || name == "Fireball";
    if (!shot && std::find(after.begin(), after.end(), e) == after.end()) {
      ++died;
      names += " " + name;
    }
  }
  EXPECT_GE(ScoreManager::Instance().kills - kills, 1);
  EXPECT_LE(ScoreManager::Instance().kills - kills, std::max(died, 1)) << "died:" << names;
  if (c.rollsForOrb) {
    EXPECT_NE(LootManager::Instance().orbChance, chance) << "no soul-orb roll";
  } else if (ScoreManager::Instance().kills - kills == 1) {
    EXPECT_EQ(LootManager::Instance().orbChance, chance) << "the bird never rolls";
  }
  EXPECT_TRUE(gone) << "still in the level";
}

const std::set<std::string> kStrike{"attack"};

INSTANTIATE_TEST_SUITE_P(
    Kinds, ShippedEnemyTest,
    testing::Values(
        EnemyCase{"prefab/level1_1.json", "KappaMelee", 6, {"drawback", "attack", "recover"}, "", "resources/audio/KAPPADEATH.wav", true, false, false},
        EnemyCase{"prefab/level2_1.json", "KappaHelmet", 8, kStrike, "", "resources/audio/KAPPADEATH.wav", true, false, false},
        EnemyCase{"prefab/level1_1.json", "KappaShield", 8, kStrike, "Spear", "resources/audio/KAPPADEATH.wav", true, false, true},
        EnemyCase{"prefab/level2_1.json", "Onmoraki", 8, {"charge", "attack"}, "Fireball", "", false, false, false},
        EnemyCase{"prefab/level2_2.json", "Onmoraki", 8, {"charge", "attack"}, "Fireball", "", false, true, false},
        EnemyCase{"prefab/level1_1.json", "Wanyudo", 12, {"spin", "attack"}, "", "resources/audio/WANYUDODEATH.wav", true, false, false},
        EnemyCase{"prefab/level2_1.json", "Zuijin", 16, {"attackjumpup", "attackjumpdown"}, "Arrow", "Resources/Audio/ZUIJINDEATH.wav", true, false, false}),
    CaseName);

}  // namespace

namespace {

// The first kills' orb rolls may fail; a player who goes on cutting down what
// comes sees a soul orb, walks into it, and its flight to the gauge adds one
// point of energy.
class ShippedSoulOrbTest : public ShippedLevelRun {};

TEST_F(ShippedSoulOrbTest, KillsLeaveASoulOrbWhosePickupRaisesHerEnergy) {
  Level("prefab/level1_1.json");
  auto* stats = Player()->GetComponent<BaseStatComponent>();
  EXPECT_EQ(stats->energy, 0);
  EXPECT_EQ(stats->maxEnergy, 9);
  const float floorY = PlayerAt().y;
  const auto orb = [&]() -> GameObject* {
    for (GameObject* o : state->objects) {
      if (o && o->name == "SoulOrb") return o;
    }
    return nullptr;
  };
  const int kills = ScoreManager::Instance().kills;
  for (int step = 0; step < 1500 && !orb() && !Global::playerDead; ++step) PlayStep(floorY);
  GameObject* soul = orb();
  ASSERT_NE(soul, nullptr) << "no orb after " << ScoreManager::Instance().kills - kills << " kills";
  EXPECT_GE(ScoreManager::Instance().kills - kills, 2) << "the first roll is at no chance";
  const int energy = stats->energy;
  const int pickups = ScoreManager::Instance().pickups;
  ReleaseWalk();
  ASSERT_TRUE(WalkTo(soul->GetPosition().x, 20.0f, 600)) << "she is at " << PlayerAt().x;
  EXPECT_TRUE(RunUntil([&] { return stats->energy > energy; }, 180)) << "the energy stayed at " << energy;
  EXPECT_EQ(stats->energy, energy + 1);
  EXPECT_EQ(ScoreManager::Instance().pickups, pickups + 1);
  EXPECT_TRUE(TraceHas("Resources/Audio/SOULORBGET.wav"));
  Frames(60);
  EXPECT_EQ(orb(), nullptr) << "the taken orb stays";
}

}  // namespace

// Enemies gone in one cleanup pass take their collision boxes' debug
// rectangles off the renderer's list with them, and only theirs.
class ShippedCleanupTest : public ShippedLevelRun {};

TEST_F(ShippedCleanupTest, EnemiesDestroyedTogetherLeaveOnlyTheOthersDebugRectangles) {
  Level("prefab/level1_1.json");
  GLRenderSystem* rs = SpriteRegistry::Instance().renderer;
  ASSERT_NE(rs, nullptr);
  const auto rectsOf = [](GameObject* o) {
    std::vector<DebugRectComponent*> out;
    for (auto [it, end] = o->GetComponents<ColliderComponent>(); it != end; ++it) {
      for (Shape* s : static_cast<ColliderComponent*>(*it)->shapes) {
        if (s->type == SHAPE_BOX && static_cast<AABB*>(s)->debugRect) out.push_back(static_cast<AABB*>(s)->debugRect);
      }
    }
    return out;
  };
  const std::vector<GameObject*> enemies = Enemies();
  ASSERT_GE(enemies.size(), 3u);
  std::vector<DebugRectComponent*> gone, kept;
  for (size_t i = 0; i < enemies.size(); ++i) {
    const std::vector<DebugRectComponent*> rects = rectsOf(enemies[i]);
    ASSERT_FALSE(rects.empty()) << enemies[i]->name;
    (i % 2 ? kept : gone).insert((i % 2 ? kept : gone).end(), rects.begin(), rects.end());
    if (i % 2 == 0) CleanupSystem::Instance().Destroy(enemies[i]);
  }
  const size_t before = rs->debugRects.size();
  Frame();
  const auto listed = [rs](DebugRectComponent* r) {
    return std::count(rs->debugRects.begin(), rs->debugRects.end(), r);
  };
  for (DebugRectComponent* r : gone) EXPECT_EQ(listed(r), 0);
  for (DebugRectComponent* r : kept) EXPECT_EQ(listed(r), 1);
  EXPECT_EQ(rs->debugRects.size(), before - gone.size());
}

namespace {

// A shipped enemy's death burst: its non-looping particle system.
ParticleSystem* DeathBurst(GameObject* enemy) {
  for (ParticleSystem* ps : enemy->GetParticleSystems()) {
    if (!ps->GetLooping()) return ps;
  }
  return nullptr;
}

int SparksAlive(const ParticleSystem& ps) {
  int n = 0;
  for (const Particle& p : ps.pool) n += p.alive ? 1 : 0;
  return n;
}

bool Filed(const std::vector<GameObject*>& objects, GameObject* o) {
  return std::find(objects.begin(), objects.end(), o) != objects.end();
}

}  // namespace

// Enemies queued together: the one whose death burst still shows sparks stays
// until its last spark dies, the other goes at once; a restart while one is
// held drops it with its level.
TEST_F(ShippedCleanupTest, ADeathBurstHoldsOnlyItsOwnEnemyUntilItsLastSparkDies) {
  Level("prefab/level1_1.json");
  std::vector<GameObject*> enemies;
  for (GameObject* e : Enemies()) {
    if (DeathBurst(e)) enemies.push_back(e);
  }
  ASSERT_GE(enemies.size(), 3u);
  // Plays the enemy's death burst until sparks fly; true when they do.
  auto sparking = [&](GameObject* enemy) {
    ParticleSystem* sparks = DeathBurst(enemy);
    if (!sparks) return false;
    sparks->Play();
    return RunUntil([&] { return SparksAlive(*sparks) > 0; }, 30).met;
  };
  GameObject* bursting = enemies[0];
  GameObject* quiet = enemies[1];
  ParticleSystem* burst = DeathBurst(bursting);
  ASSERT_TRUE(sparking(bursting));
  CleanupSystem::Instance().Destroy(bursting);
  CleanupSystem::Instance().Destroy(quiet);
  Frame();
  EXPECT_FALSE(Filed(state->objects, quiet));
  ASSERT_TRUE(Filed(state->objects, bursting));
  // The pass looks at the sparks as the frame before left them; some die
  // while others still fly, and the enemy goes only once none is left.
  bool someDiedFirst = false;
  int frames = 0;
  for (; frames < 300 && Filed(state->objects, bursting); ++frames) {
    const int before = SparksAlive(*burst);
    someDiedFirst = someDiedFirst || (before > 0 && before < burst->GetMaxParticles());
    Frame();
    EXPECT_EQ(Filed(state->objects, bursting), before > 0) << "frame " << frames << ", sparks " << before;
  }
  EXPECT_FALSE(Filed(state->objects, bursting)) << "still held after " << frames << " frames";
  EXPECT_TRUE(someDiedFirst);

  // Held when the level restarts: gone with it, never looked at again.
  GameObject* held = enemies[2];
  ASSERT_TRUE(sparking(held));
  CleanupSystem::Instance().Destroy(held);
  Frame();
  ASSERT_TRUE(Filed(state->objects, held));
  state->GoToLevel("prefab/level1_1.json");
  Frames(3);  // unloaded and loaded again (the new level may reuse its address)
  const auto& pending = CleanupSystem::Instance().pending;
  EXPECT_EQ(std::count(pending.begin(), pending.end(), held), 0);
  ASSERT_TRUE(RunUntil([&] { return Enemies().size() >= enemies.size(); }, 600).met);
  Frames(60);  // the new level's cleanup passes run over nothing freed
}
