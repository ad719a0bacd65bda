/*
 * Steps the camera with chosen frame times and compares its height with a formula for one shake
 * step. Requests feed a shared time and magnitude, and each frame counts the time down and swaps
 * the previous offset for a new one. Whether the shake runs out or is switched off, the height
 * must return to the resting 340.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/camera/CameraTestWorld.h"

namespace {

using CameraShake = CameraTestWorld;

// The view offset of one shake step with `left` seconds to go.
float Offset(float left, float magnitude) {
  const float f = left > 1.0f ? 1.0f : left + 0.2f;
  // For a positive magnitude the bracket lies between minus twice the magnitude and zero, so the
  // shake pushes to one side only. The factor is 1 with 1.5 s left and 0.95 with 0.75 s left.
  return (std::sin(100.0f * left) * magnitude - magnitude) * f;
}

TEST_F(CameraShake, RequestsRaiseTimeToTheLongestAndMagnitudeOnlyBelowTwenty) {
  struct Request {
    float duration, increment;
  };
  struct Case {
    float time, magnitude;
    std::vector<Request> requests;
    float wantTime, wantMagnitude;
  };
  // The limit is tested before adding: 19.9 becomes 24.9, but 20 stays. In the last row the
  // magnitude goes 0, 15, 25 and the third request adds nothing.
  const Case cases[] = {
      {0.0f, 15.0f, {{0.5f, 30.0f}, {0.5f, 30.0f}}, 0.5f, 45.0f},  // only the first adds
      {1.0f, 0.0f, {{0.3f, 5.0f}}, 1.0f, 5.0f},                    // a shorter request keeps the time
      {0.0f, 19.9f, {{0.2f, 5.0f}}, 0.2f, 24.9f},
      {0.0f, 20.0f, {{0.2f, 5.0f}}, 0.2f, 20.0f},
      {0.0f, 0.0f, {{0.3f, 15.0f}, {4.0f, 10.0f}, {0.3f, 15.0f}}, 4.0f, 25.0f},
  };
  CameraManager& cm = CameraManager::Instance();
  for (const Case& c : cases) {
    cm.shakeTime = c.time;
    cm.shakeMagnitude = c.magnitude;
    for (const Request& r : c.requests) cm.Shake(r.duration, r.increment);
    EXPECT_FLOAT_EQ(cm.shakeTime, c.wantTime);
    EXPECT_FLOAT_EQ(cm.shakeMagnitude, c.wantMagnitude);
  }
}

TEST_F(CameraShake, EachStepReplacesTheLastOffsetAndTheViewSettlesWhenDone) {
  StartLevel(1000.0f);
  Frames(1);
  ASSERT_EQ(CameraY(), 340.0f);
  CameraManager& cm = CameraManager::Instance();
  cm.Shake(2.0f, 10.0f);

  Frames(1, 0.5f);
  // CameraY() is the negated matrix cell, so the sign is turned back before the offset is
  // compared.
  EXPECT_FLOAT_EQ(-CameraY(), -340.0f + Offset(1.5f, 10.0f));
  Frames(1, 0.75f);  // into the last second: the factor is left + 0.2
  EXPECT_FLOAT_EQ(-CameraY(), -340.0f + Offset(0.75f, 10.0f));
  EXPECT_EQ(CameraX(), 1000.0f);  // x never shakes

  Frames(1, 1.0f);  // time runs out
  EXPECT_EQ(cm.shakeTime, 0.0f);
  EXPECT_EQ(cm.shakeMagnitude, 0.0f);
  EXPECT_EQ(CameraY(), 340.0f);
}

TEST_F(CameraShake, SwitchingShakeOffMidShakeStillUndoesTheOffset) {
  StartLevel(1000.0f);
  Frames(1);
  CameraManager& cm = CameraManager::Instance();
  cm.Shake(3.0f, 15.0f);
  Frames(1, 0.1f);
  ASSERT_NE(CameraY(), 340.0f);

  // The last offset is still in the view here, so the next frame must remove it without adding
  // another.
  Global::isCameraShake = false;
  Frames(1, 0.1f);
  EXPECT_EQ(CameraY(), 340.0f);
  Frames(5, 0.1f);
  EXPECT_EQ(CameraY(), 340.0f);
  // Off: requests still count, but nothing is counted down.
  EXPECT_FLOAT_EQ(cm.shakeTime, 2.9f);
  cm.Shake(4.0f, 1.0f);
  EXPECT_FLOAT_EQ(cm.shakeTime, 4.0f);
  EXPECT_FLOAT_EQ(cm.shakeMagnitude, 16.0f);
  Frames(3, 0.1f);
  EXPECT_FLOAT_EQ(cm.shakeTime, 4.0f);
  EXPECT_EQ(CameraY(), 340.0f);
}

}  // namespace
