#include <algorithm>
#include <string>

#include "ai/KappaHelmetAI.h"
#include "ai/KappaMeleeAI.h"
#include "ai/KappaShieldAI.h"
#include "flow/ScoreManager.h"
#include "gameplay/LootManager.h"
#include "tests/enemies/ShippedLevelRun.h"

namespace {

// Every Kappa a level puts into play comes up when the heroine reaches its
// trigger, fights, hurts her when it connects and falls to a few clean
// strokes; its death plays, counts once and rolls for an orb.
struct KappaCase {
  const char* level;
  const char* name;
  int budget;    // strokes that must do
};

class ShippedKappaTest : public ShippedLevelRun, public testing::WithParamInterface<KappaCase> {};

bool Emerged(GameObject* o) {
  if (auto* m = o->GetComponent<KappaMeleeAI>()) return m->emerged;
  if (auto* h = o->GetComponent<KappaHelmetAI>()) return h->emerged;
  if (auto* s = o->GetComponent<KappaShieldAI>()) return s->raised;
  return false;
}

TEST_P(ShippedKappaTest, WakesFightsHurtsAndFallsToAFewStrokes) {
  const KappaCase& c = GetParam();
  Level(c.level);
  std::vector<GameObject*> kappas = Enemies(c.name);
  ASSERT_FALSE(kappas.empty()) << c.name;
  std::sort(kappas.begin(), kappas.end(),
            [](GameObject* a, GameObject* b) { return a->GetPosition().x < b->GetPosition().x; });
  // The first trigger that calls Kappas up, and the first Kappa past it.
  float trigger = 1e9f;
  for (GameObject* o : state->objects) {
    if (o && o->name == "Emerge") trigger = std::min(trigger, o->GetPosition().x);
  }
  ASSERT_LT(trigger, 1e9f);
  GameObject* kappa = nullptr;
  for (GameObject* k : kappas) {
    if (k->GetPosition().x > trigger) {
      kappa = k;
      break;
    }
  }
  ASSERT_NE(kappa, nullptr);
  EXPECT_FALSE(Emerged(kappa)) << "awake before the heroine came";

  // She walks up; it comes out and goes for her until it has hurt her.
  ASSERT_TRUE(WalkTo(trigger + 20.0f, 60.0f, 2400)) << "stopped at " << PlayerAt().x;
  ASSERT_TRUE(RunUntil(180, [&] { return Emerged(kappa); })) << Playing(kappa) << " at " << kappa->GetPosition().x << "," << kappa->GetPosition().y << " she " << PlayerAt().x;
  const Vector2D woke = kappa->GetPosition();
  const int hp = PlayerHP();
  bool moved = false;
  RunUntil(900, [&] {
    moved = moved || std::fabs(kappa->GetPosition().x - woke.x) > 30.0f;
    return PlayerHP() < hp || Global::playerDead;
  });
  EXPECT_LT(PlayerHP(), hp) << "its attack never hurt her; at " << kappa->GetPosition().x << " playing "
                            << Playing(kappa);
  EXPECT_TRUE(moved || std::string(c.name) == "KappaShield");

  // Clean upward strokes through it.
  const int kills = ScoreManager::Instance().kills;
  std::vector<std::pair<GameObject*, std::string>> before;
  for (GameObject* o : Enemies()) before.emplace_back(o, o->name);
  strokes = 0;
  while (Alive(kappa) && strokes < 3 * c.budget && !Global::playerDead) StrokeUpThrough(kappa);
  EXPECT_FALSE(Alive(kappa));
  EXPECT_LE(strokes, c.budget);
  Frames(2);
  EXPECT_EQ(Playing(kappa), "dead");
  EXPECT_TRUE(TraceHas("resources/audio/KAPPADEATH.wav"));
  Frames(120);
  // Each death counts once and rolls once (a stroke may take a neighbour too).
  const std::vector<GameObject*> after = Enemies();
  const auto gone = [&](const std::pair<GameObject*, std::string>& e) {
    return std::find(after.begin(), after.end(), e.first) == after.end();
  };
  const int died = static_cast<int>(std::count_if(before.begin(), before.end(), gone));
  EXPECT_GE(died, 1);
  EXPECT_EQ(ScoreManager::Instance().kills, kills + died);
  const int rolled = static_cast<int>(std::count_if(
      before.begin(), before.end(), [&](const auto& e) { return e.second != "Onmoraki" && gone(e); }));
  EXPECT_EQ(LootManager::Instance().orbChance, 20 * rolled) << "the bird never rolls";
  EXPECT_EQ(std::count(state->objects.begin(), state->objects.end(), kappa), 0) << "still in the level";
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedKappaTest,
                         testing::Values(KappaCase{"prefab/level1_1.json", "KappaMelee", 6},
                                         KappaCase{"prefab/level2_1.json", "KappaHelmet", 8}));

}  // namespace
