/*
 * Checks the damage arithmetic and the cloning of the slash stats on a bare component, with no
 * level or player. Each case sets the parameters directly and asks for the damage of a given
 * length.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "gameplay/SlashStatComponent.h"

namespace {

TEST(SlashStatTest, LengthDamageClampsBeforeDroppingTheFraction) {
  struct Case {
    float minDmg, maxDmg, perDistance, length;
    int damage;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Length 250 at 100 per point gives 2.5, cut to 2. Length 10 gives 0.1, raised to 1.5 and then
  // cut to 1. With a distance of 0, a positive length takes the maximum and length 0 the minimum;
  // an infinite maximum ends at the largest int.
  const Case cases[] = {
      {1.0f, 5.0f, 100.0f, 250.0f, 2},  {1.0f, 5.0f, 100.0f, 40.0f, 1},  {1.0f, 5.0f, 100.0f, 900.0f, 5},
      {1.5f, 5.0f, 100.0f, 10.0f, 1},   {1.0f, 7.9f, 0.0f, 50.0f, 7},     {2.0f, 5.0f, 0.0f, 0.0f, 2},
      {1.0f, inf, 0.0f, 50.0f, std::numeric_limits<int>::max()},
  };
  SlashStatComponent stat;
  for (const Case& c : cases) {
    stat.minDmg = c.minDmg;
    stat.maxDmg = c.maxDmg;
    stat.dmgPerDistance = c.perDistance;
    EXPECT_EQ(stat.DamageForLength(c.length), c.damage) << c.minDmg << " " << c.perDistance << " " << c.length;
  }
}

TEST(SlashStatTest, ACloneKeepsTheDirectionAndTheParameters) {
  SlashStatComponent stat;
  stat.direction = SLASH_DOWN_LEFT;
  stat.minDmg = 2.0f;
  stat.maxDmg = 9.0f;
  stat.dmgPerDistance = 30.0f;
  stat.knockBackForce = 500;
  // Clone hands over a raw pointer that the caller must delete.
  std::unique_ptr<BaseComponent> copy(stat.Clone());
  auto* clone = dynamic_cast<SlashStatComponent*>(copy.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->direction, SLASH_DOWN_LEFT);
  EXPECT_EQ(clone->maxDmg, 9.0f);
  EXPECT_EQ(clone->dmgPerDistance, 30.0f);
  EXPECT_EQ(clone->knockBackForce, 500);
}

TEST(SlashStatTest, LengthDamageWithoutASegmentIsZero) {
  SlashStatComponent stat;
  stat.minDmg = 3.0f;
  // Without a segment the minimum of 3 is not applied.
  EXPECT_EQ(stat.LengthDamage(), 0);
}

}  // namespace
