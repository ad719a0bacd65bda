#include <algorithm>
#include <cmath>
#include <string>

#include "tests/enemies/ShippedLevelRun.h"

namespace {

// The first paper lantern of level 1-1, hanging over its deck, cut as a
// player cuts it: across its string it falls, breaks on the deck and leaves a
// fire that burns her while she stands in it; across its body it bursts and
// its blast hurts her standing by. Either way it leaves a health orb.
struct LanternCase {
  const char* name;
  float cutAbove;  // height of the horizontal stroke above the lantern's centre
  bool burns;
};

class ShippedLanternTest : public ShippedLevelRun, public testing::WithParamInterface<LanternCase> {
 protected:
  GameObject* Named(const std::string& name) const {
    for (GameObject* o : state->objects) {
      if (o && o->name == name) return o;
    }
    return nullptr;
  }
};

TEST_P(ShippedLanternTest, CutLanternBurnsOrBursts) {
  const LanternCase& c = GetParam();
  Level("prefab/level1_1.json");
  GameObject* lantern = nullptr;
  for (GameObject* o : state->objects) {
    if (o && o->name == "PaperLantern" && (!lantern || o->GetPosition().x < lantern->GetPosition().x)) lantern = o;
  }
  ASSERT_NE(lantern, nullptr);
  const Vector2D hung = lantern->GetPosition();
  // She stands just beside the deck, in the blast and in reach of the fire.
  ASSERT_TRUE(WalkTo(hung.x - 60.0f, 20.0f));
  Frames(20);
  const int hp = PlayerHP();
  Stroke(Vector2D(hung.x - 90.0f, hung.y + c.cutAbove), Vector2D(hung.x + 90.0f, hung.y + c.cutAbove + 4.0f));
  GameObject* fire = nullptr;
  int dying = 0;
  const bool gone = RunUntil([&] {
    fire = Named("Fire");
    if (std::count(state->objects.begin(), state->objects.end(), lantern) == 0) return true;
    if (Playing(lantern) == "dead" && ++dying == 4) Shot(std::string("lantern_") + c.name + "_dies");
    return false;
  }, 240).met;
  EXPECT_TRUE(gone) << "the lantern still hangs or lies there";
  if (c.burns) {
    ASSERT_NE(fire, nullptr) << "no fire where it broke";
    EXPECT_NEAR(fire->GetPosition().x, hung.x, 40.0f);
    EXPECT_LT(fire->GetPosition().y, hung.y - 150.0f) << "the fire is not on the deck";
    EXPECT_TRUE(RunUntil([&] { return PlayerHP() < hp; }, 150)) << "the fire never burnt her";
    Shot("lantern_fire");
  } else {
    EXPECT_EQ(fire, nullptr) << "a burst lantern spreads no fire";
    EXPECT_LT(PlayerHP(), hp) << "the blast missed her";
  }
  EXPECT_NE(Named("HealthOrb"), nullptr) << "no health orb left behind";
}

INSTANTIATE_TEST_SUITE_P(Cuts, ShippedLanternTest,
                         testing::Values(LanternCase{"String", 104.0f, true}, LanternCase{"Body", 0.0f, false}),
                         [](const testing::TestParamInfo<LanternCase>& info) { return std::string(info.param.name); });

}  // namespace
