/*
 * Steps the shared tween list by hand with chosen time steps, then compares the driven variables,
 * the completion calls and the entries left. A tween writes through the address of a test's local
 * variable, so it has to finish or be cleared before that variable goes out of scope. Entries and
 * startIndex live on in the singleton, so tests that leave a tween running or raise the index undo
 * both at their end.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/TweenSystem.h"

namespace {

TweenSystem& Tweens() { return TweenSystem::Instance(); }

struct EaseCase {
  const char* name;
  EaseFunction ease;
  float halfway;  // value at t = d/2 from 0 to 1
};

// Test names in the CTest listing instead of a byte dump.
inline void PrintTo(const EaseCase& c, std::ostream* os) { *os << c.name; }

class Easings : public testing::TestWithParam<EaseCase> {};

}  // namespace

TEST_P(Easings, CurveShapeAndExactEndEvenWhenTheLastStepOvershoots) {
  const EaseCase& c = GetParam();
  EXPECT_NEAR(c.ease(0.0f, 2.0f, 3.0f, 1.0f), 2.0f, 1e-6f);
  EXPECT_NEAR(c.ease(0.5f, 0.0f, 1.0f, 1.0f), c.halfway, 1e-6f);

  // A step of 0.25 lands on the duration of 1 exactly after four updates, 0.3 passes it at 1.2,
  // 0.07 at 1.05 in the 15th update, and 1.1 in the first. In that last case `last` still holds
  // the start value -3.7.
  for (float step : {0.25f, 0.3f, 1.1f, 0.07f}) {
    float value = -3.7f;
    int doneCalls = 0;
    Tweens().AddTween<float>(&value, c.ease, [&] { ++doneCalls; }, 0.9f, 1.0f);
    float last = value;
    for (int i = 0; i < 40 && doneCalls == 0; ++i) {
      Tweens().Update(step);
      if (doneCalls == 0) last = value;
    }
    EXPECT_EQ(value, 0.9f) << c.name << " step " << step;  // bit-exact end value
    EXPECT_EQ(doneCalls, 1);
    EXPECT_NE(last, 0.9f);
    Tweens().Update(step);
    EXPECT_EQ(doneCalls, 1);  // deleted in the update it finished
  }
  EXPECT_TRUE(Tweens().tweens.empty());
}

INSTANTIATE_TEST_SUITE_P(All, Easings,
                         testing::Values(EaseCase{"Linear", EaseLinear, 0.5f}, EaseCase{"InQuad", EaseInQuad, 0.25f},
                                         EaseCase{"InCubic", EaseInCubic, 0.125f},
                                         EaseCase{"OutCubic", EaseOutCubic, 0.875f}),
                         [](const testing::TestParamInfo<EaseCase>& info) { return std::string(info.param.name); });

TEST(Tweens, LinearQuarterSteps) {
  float value = 0.0f;
  int doneAt = 0;
  int update = 0;
  Tweens().AddTween<float>(&value, EaseLinear, [&] { doneAt = update; }, 1.0f, 1.0f);
  // Quarters are exact in binary floating point, so the values are compared without a tolerance.
  // The completion reads the loop counter by reference, so doneAt tells which update ended the
  // tween.
  std::vector<float> seen;
  for (update = 1; update <= 4; ++update) {
    Tweens().Update(0.25f);
    seen.push_back(value);
  }
  EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
  EXPECT_EQ(doneAt, 4);
}

TEST(Tweens, BoolTweenWritesOnlyWhenTheDurationIsOver) {
  struct Case {
    float duration;
    std::vector<float> steps;
    std::vector<bool> values;
  };
  // With duration 0.5 the elapsed time goes 0.2, 0.4, 0.5, so the flag flips in the third update;
  // the fourth shows that the completion is not called again.
  const Case cases[] = {
      {0.5f, {0.2f, 0.2f, 0.1f, 0.1f}, {true, true, false, false}},
      {0.0f, {0.0f}, {false}},  // zero duration: done in its first update
  };
  for (const Case& c : cases) {
    bool flag = true;
    int calls = 0;
    Tweens().AddTween<bool>(&flag, [&] { ++calls; }, false, c.duration);
    std::vector<bool> seen;
    for (float dt : c.steps) {
      Tweens().Update(dt);
      seen.push_back(flag);
    }
    EXPECT_EQ(seen, c.values);
    EXPECT_EQ(calls, 1);
  }
  float f = 5.0f;
  Tweens().AddTween<float>(&f, EaseLinear, nullptr, 7.0f, 0.0f);
  Tweens().Update(0.0f);
  EXPECT_EQ(f, 7.0f);
  EXPECT_TRUE(Tweens().tweens.empty());
}

TEST(Tweens, StartIndexFreezesOlderTweensButNotNewOnes) {
  float frozen = 0.0f, fresh = 0.0f;
  Tweens().AddTween<float>(&frozen, EaseLinear, nullptr, 1.0f, 1.0f);
  // The index becomes 1: Update skips slot 0 and still advances the tween added next.
  Tweens().startIndex = static_cast<unsigned>(Tweens().tweens.size());
  Tweens().AddTween<float>(&fresh, EaseLinear, nullptr, 1.0f, 1.0f);
  Tweens().Update(0.5f);
  EXPECT_EQ(frozen, 0.0f);
  EXPECT_EQ(fresh, 0.5f);
  Tweens().Update(0.5f);  // fresh finishes and goes; frozen stays below the index
  EXPECT_EQ(Tweens().tweens.size(), 1u);
  Tweens().startIndex = 0;
  Tweens().Update(0.25f);
  // Had the two half-second updates counted for the frozen tween, it would be at its end value 1
  // by now.
  EXPECT_EQ(frozen, 0.25f);
  Tweens().Clear();
}

TEST(Tweens, TweenAddedByACompletionAdvancesInTheSamePass) {
  float first = 0.0f, second = 10.0f;
  Tweens().AddTween<float>(&first, EaseLinear, [&] {
    // This adds to the list while Update is walking it. The new tween gets the same 0.5 step, half
    // of its one second, and so moves from 10 to 15.
    Tweens().AddTween<float>(&second, EaseLinear, nullptr, 20.0f, 1.0f);
  }, 1.0f, 0.5f);
  Tweens().Update(0.5f);
  EXPECT_EQ(first, 1.0f);
  EXPECT_EQ(second, 15.0f);
  EXPECT_EQ(Tweens().tweens.size(), 1u);
  Tweens().Clear();
}

// A dying object drops the tweens that drive its fields or call back into it,
// also from inside another tween's completion; nothing writes to it afterwards.
TEST(Tweens, RemoveTargetDropsTweensOfADeadObjectSafely) {
  struct Thing {
    float alpha = 1.0f;
    bool flash = true;
  };
  auto* thing = new Thing;
  int ownerCalls = 0;
  float other = 0.0f;
  // Added first, so it completes before the update reaches the entries that point into the object
  // it deletes.
  Tweens().AddTween<float>(&other, EaseLinear, [&] {
    Tweens().RemoveTarget(&thing->alpha);
    Tweens().RemoveTarget(&thing->flash);
    Tweens().RemoveTarget(thing);
    delete thing;
    thing = nullptr;
  }, 1.0f, 0.1f);
  Tweens().AddTween<float>(&thing->alpha, EaseLinear, nullptr, 0.0f, 1.0f);
  Tweens().AddTween<bool>(&thing->flash, nullptr, false, 0.1f);
  Tweens().AddTween<float>(&other, EaseLinear, [&] { ++ownerCalls; }, 5.0f, 0.1f, thing);  // owned by it
  float frozenValue = 0.0f;
  Tweens().AddTween<float>(&frozenValue, EaseLinear, nullptr, 1.0f, 1.0f);
  Tweens().Update(0.1f);
  EXPECT_EQ(ownerCalls, 0);
  EXPECT_EQ(Tweens().tweens.size(), 1u);

  // Dropping a frozen entry keeps newer tweens above the start index.
  float keep = 0.0f, fresh = 0.0f;
  Tweens().AddTween<float>(&keep, EaseLinear, nullptr, 1.0f, 1.0f);
  Tweens().startIndex = static_cast<unsigned>(Tweens().tweens.size());
  Tweens().AddTween<float>(&fresh, EaseLinear, nullptr, 1.0f, 1.0f);
  Tweens().RemoveTarget(&frozenValue);
  // The list was frozenValue, keep, fresh with the index at 2. Removing slot 0 moves fresh to slot
  // 1, where an index still at 2 would freeze it too.
  EXPECT_EQ(Tweens().startIndex, 1u);
  Tweens().Update(0.5f);
  EXPECT_EQ(keep, 0.0f);
  EXPECT_EQ(fresh, 0.5f);
  Tweens().startIndex = 0;
  Tweens().Clear();
  EXPECT_TRUE(Tweens().tweens.empty());
}
