/*
 * Checks how a stroke is classified, shown and kept. The first tests call the static angle
 * functions alone; the others press, drag and release on a spawned player and look at the record
 * in use: its line, effect and partner sprites, its collider segments and its place in the pool.
 * Refused presses, a moving camera and missing prefabs are covered too. Several tests depend on
 * the frames run between strokes, because a press during the cooldown is refused and a record
 * still fading is not reused.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/TransformComponent.h"
#include "gameplay/SlashStatComponent.h"
#include "physics/LineSegment.h"
#include "tests/slash/SlashTestWorld.h"

namespace {

TEST(SlashDirectionTest, AnglesClassifyIntoEightSectorsWithBoundsGoingRight) {
  struct Case {
    float angle;
    int code;
  };
  // Sectors are centred on multiples of 45 degrees and alternate between 30 and 60 degrees wide:
  // 16 is code 1, 100 is code 2. Negative angles wrap, so -135 is 225 and gives 5. An angle
  // exactly on a bound, such as 75 or 255, falls to code 0.
  const Case cases[] = {
      {0.0f, 0},    {14.9f, 0},    {15.0f, 0},    {16.0f, 1},  {45.0f, 1},   {75.0f, 0},    {90.0f, 2},
      {105.0f, 0},  {135.0f, 3},   {165.0f, 0},   {180.0f, 4}, {-180.0f, 4}, {195.0f, 0},   {-135.0f, 5},
      {255.0f, 0},  {-90.0f, 6},   {285.0f, 0},   {-45.0f, 7}, {345.0f, 0},  {-15.0f, 0},   {-14.0f, 0},
      {-16.0f, 7},  {100.0f, 2},   {-100.0f, 6},  {170.0f, 4}, {-170.0f, 4},
  };
  for (const Case& c : cases) EXPECT_EQ(PlayerSlashBehaviour::ClassifyDirection(c.angle), c.code) << c.angle;
}

TEST(SlashDirectionTest, LineStyleAndPartnerPoseSeparateUpFromDownOnlyForThePartner) {
  struct Case {
    float angle;
    int style;
    int pose;
  };
  // Bounds behave differently here than in ClassifyDirection: 75 is code 0 there but a vertical
  // line and the up pose here, and 165 counts as horizontal. A line looks the same drawn up or
  // down, so -90 and 90 share a style and differ in pose.
  const Case cases[] = {
      {0.0f, LINE_HORIZONTAL, POSE_HORIZONTAL}, {15.0f, LINE_HORIZONTAL, POSE_HORIZONTAL},
      {165.0f, LINE_HORIZONTAL, POSE_HORIZONTAL}, {-170.0f, LINE_HORIZONTAL, POSE_HORIZONTAL},
      {90.0f, LINE_VERTICAL, POSE_UP},          {75.0f, LINE_VERTICAL, POSE_UP},
      {-90.0f, LINE_VERTICAL, POSE_DOWN},       {-105.0f, LINE_VERTICAL, POSE_DOWN},
      {45.0f, LINE_DIAGONAL, POSE_DIAGONAL},    {-135.0f, LINE_DIAGONAL, POSE_DIAGONAL},
      {16.0f, LINE_DIAGONAL, POSE_DIAGONAL},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlayerSlashBehaviour::LineStyleOf(c.angle), c.style) << c.angle;
    EXPECT_EQ(PlayerSlashBehaviour::PartnerPoseOf(c.angle), c.pose) << c.angle;
  }
}

class SlashStrokeTest : public SlashTestWorld {};

TEST_F(SlashStrokeTest, DragShowsTheLineAndThePartnerAtThePressPoint) {
  SpawnPlayer();
  slash->Begin({100.0f, 100.0f});
  slash->Drag({130.0f, 100.0f});  // shorter than MinSlashDist: nothing shown yet
  EXPECT_TRUE(VisibleLines(Record()).empty());

  slash->Drag({300.0f, 300.0f});
  const SlashRecord& r = Record();
  EXPECT_EQ(VisibleLines(r), std::vector<int>{LINE_DIAGONAL});
  EXPECT_FLOAT_EQ(r.lines[LINE_DIAGONAL]->alpha, 1.0f);
  EXPECT_EQ(VisiblePartner(r), std::vector<int>{POSE_DIAGONAL});
  EXPECT_NEAR(r.angle, 45.0f, 1e-4f);
  EXPECT_NEAR(r.partner->GetPosition().x, 100.0f, 1e-4f);
  EXPECT_NEAR(r.partner->GetPosition().y, 100.0f, 1e-4f);
  EXPECT_TRUE(r.partner->GetSpriteComponents()[POSE_DIAGONAL]->IsFlipped());  // facing the end, to the right

  // The object is centred between press and end, (100, 100) and (300, 300), turned by the stroke's
  // angle and stretched in x to its length, 200 x sqrt(2) = 282.8. Its height stays at 40.
  GameObject* object = SlashObject(r);
  EXPECT_NEAR(object->GetPosition().x, 200.0f, 1e-3f);
  EXPECT_NEAR(object->GetPosition().y, 200.0f, 1e-3f);
  EXPECT_NEAR(object->GetScale().x, std::sqrt(2.0f) * 200.0f, 1e-2f);
  EXPECT_FLOAT_EQ(object->GetScale().y, 40.0f);
  EXPECT_NEAR(object->GetComponent<TransformComponent>()->angle, 45.0f, 1e-4f);
}

TEST_F(SlashStrokeTest, ReleaseLaysBothSegmentsAlongTheStrokeAndStartsTheFade) {
  SpawnPlayer();
  slash->Begin({-100.0f, 50.0f});
  slash->Drag({-300.0f, 50.0f});
  slash->Release({-300.0f, 50.0f});
  const SlashRecord& r = Record();

  // The release swaps the line sprite for the effect sprite of the same style, while the partner
  // stays in view.
  EXPECT_TRUE(VisibleLines(r).empty());
  EXPECT_EQ(VisibleEffects(r), std::vector<int>{LINE_HORIZONTAL});
  EXPECT_EQ(VisiblePartner(r), std::vector<int>{POSE_HORIZONTAL});
  EXPECT_EQ(r.slashStat->direction, SLASH_LEFT);
  EXPECT_TRUE(CooldownRunning());
  EXPECT_TRUE(PollRunning());
  EXPECT_FALSE(r.collider->active);  // armed only when the fade gets far enough
  EXPECT_EQ(slash->horizontalCount, 1u);

  // The first two shapes are cast to LineSegment without a check, so the prefab has to list its
  // two segments first.
  ASSERT_GE(r.collider->shapes.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const auto* seg = static_cast<const LineSegment*>(r.collider->shapes[i]);
    const float dy = i == 0 ? 0.0f : 20.0f;  // the prefab's offset of the second segment
    EXPECT_NEAR(seg->start.x, -100.0f, 1e-3f) << i;
    EXPECT_NEAR(seg->end.x, -300.0f, 1e-3f) << i;
    EXPECT_NEAR(seg->start.y, 50.0f + dy, 1e-3f) << i;
    EXPECT_NEAR(seg->end.y, 50.0f + dy, 1e-3f) << i;
    EXPECT_NEAR(seg->length, 200.0f, 1e-3f) << i;
    // 180 and -180 are the same direction, so the sign is dropped.
    EXPECT_NEAR(std::fabs(seg->angle), 180.0f, 1e-3f) << i;
  }

  // The fade runs to 0 and hides the effect; the record is free again.
  Frames(20);
  // Twenty frames are 0.33 s, past the end of the 0.25 s fade.
  EXPECT_FLOAT_EQ(r.effects[LINE_HORIZONTAL]->alpha, 0.0f);
  EXPECT_FALSE(r.effects[LINE_HORIZONTAL]->visible);
  EXPECT_FALSE(CooldownRunning());
  slash->Begin({0.0f, 0.0f});
  // Record 0 is taken again, so the pool does not grow.
  EXPECT_EQ(slash->currentRecord, 0);
  EXPECT_EQ(slash->records.size(), 1u);
}

TEST_F(SlashStrokeTest, ThePartnerFliesToTheStrokesEndAndAttacks) {
  SpawnPlayer();
  slash->Begin({0.0f, 0.0f});
  slash->Drag({0.0f, 200.0f});
  slash->Release({0.0f, 200.0f});
  const SlashRecord& r = Record();
  // The stroke goes straight up, so the partner's POSE_UP sprite is the one that plays.
  auto* pose = static_cast<AnimationSpriteCom*>(r.partner->GetSpriteComponents()[POSE_UP]);
  EXPECT_EQ(pose->GetPlayLabel(), "release");
  RunUntil([&] { return pose->GetPlayLabel() == "attack"; }, 120);
  ASSERT_EQ(pose->GetPlayLabel(), "attack");
  // Elements 3 and 7 hold the x and y translation, here the stroke's end at (0, 200).
  EXPECT_NEAR(pose->parentMatrix->m[3], 0.0f, 1e-3f);
  EXPECT_NEAR(pose->parentMatrix->m[7], 200.0f, 1e-3f);
  // After the attack the partner fades out and hides.
  RunUntil([&] { return !pose->visible; }, 240);
  // RunUntil also returns when its 240 frames are used up, so the result is checked again.
  EXPECT_FALSE(pose->visible);
  EXPECT_FLOAT_EQ(pose->alpha, 0.0f);
}

TEST_F(SlashStrokeTest, LengthThresholdCountsExactlyMinSlashDistAndShorterStartsNoCooldown) {
  SpawnPlayer();
  slash->Begin({0.0f, 0.0f});
  // Released without a drag: the length is measured from the point given to Release. At 59 it is
  // one short of the minimum, yet the phase still moves to released.
  slash->Release({59.0f, 0.0f});
  EXPECT_EQ(slash->phase, SLASH_PHASE_RELEASED);
  EXPECT_FALSE(CooldownRunning());
  EXPECT_TRUE(VisibleEffects(Record()).empty());
  EXPECT_EQ(slash->horizontalCount, 0u);

  slash->Begin({0.0f, 0.0f});  // at once: no cooldown was started
  EXPECT_EQ(slash->phase, SLASH_PHASE_BEGUN);
  // Exactly 60 is long enough.
  slash->Release({60.0f, 0.0f});
  EXPECT_TRUE(CooldownRunning());
  EXPECT_EQ(slash->horizontalCount, 1u);
}

TEST_F(SlashStrokeTest, RefusedPressesLeaveThePhaseAndTheFollowingDragAndRelease) {
  SpawnPlayer();
  struct Case {
    const char* why;
    bool cooldown;
    bool allowed;
    bool locked;
  };
  // Each case sets up one reason for refusal and leaves the other two out of play, so a failure
  // points at a single check.
  const Case cases[] = {
      {"cooldown", true, true, false}, {"not allowed", false, false, false}, {"locked", false, true, true}};
  for (const Case& c : cases) {
    // A phase left at begun would let the following drag and release through even though the press
    // was refused.
    slash->phase = SLASH_PHASE_RELEASED;
    if (c.cooldown) {
      Stroke({0.0f, 0.0f}, {200.0f, 0.0f});
      ASSERT_TRUE(CooldownRunning());
    }
    slash->allowed = c.allowed;
    Global::slashLocked = c.locked;
    // Read after the setup stroke of the cooldown case, which itself counts as horizontal. The
    // refused stroke goes up, so upCount would give it away.
    const unsigned before = slash->horizontalCount;
    const size_t pool = slash->records.size();
    slash->Begin({0.0f, 0.0f});
    slash->Drag({0.0f, 300.0f});
    slash->Release({0.0f, 300.0f});
    EXPECT_EQ(slash->phase, SLASH_PHASE_RELEASED) << c.why;
    EXPECT_EQ(slash->upCount, 0u) << c.why;
    EXPECT_EQ(slash->horizontalCount, before) << c.why;
    // A refused press must not take a new record from the pool either.
    EXPECT_EQ(slash->records.size(), pool) << c.why;
    slash->allowed = true;
    Global::slashLocked = false;
    Frames(30);  // let the cooldown and any fade run out
  }
}

TEST_F(SlashStrokeTest, APressPointStaysOnScreenWhenTheCameraMoves) {
  SpawnPlayer();
  // The matrix holds the negated camera position, so a camera at x 50 is stored as -50.
  Global::camMatrix.m[3] = -50.0f;  // camera at x 50
  slash->Begin({100.0f, 0.0f});     // 50 to the right of the view centre
  Global::camMatrix.m[3] = -150.0f;  // camera at x 150
  slash->Release({400.0f, 0.0f});
  GameObject* object = SlashObject(Record());
  // The press point is now at world x 200, so the stroke runs from 200 to 400.
  EXPECT_NEAR(object->GetPosition().x, 300.0f, 1e-3f);
  // From the shifted press point at 200 to the release at 400 is 200, not the 300 between the two
  // raw points.
  EXPECT_NEAR(object->GetScale().x, 200.0f, 1e-3f);
  // World x 400 seen from a camera at x 150 is 250.
  EXPECT_NEAR(Record().endPoint.x, 250.0f, 1e-3f);  // kept camera-relative
}

TEST_F(SlashStrokeTest, BusyRecordsAreNotReusedAndFadedOnesAre) {
  SpawnPlayer();
  Stroke({0.0f, 0.0f}, {200.0f, 0.0f});
  Frames(10);  // cooldown over, effect still fading
  Stroke({0.0f, 0.0f}, {0.0f, 200.0f});
  // Record 0 still shows its effect, so the second stroke gets a new record.
  EXPECT_EQ(slash->currentRecord, 1);
  Frames(30);
  slash->Begin({0.0f, 0.0f});
  // After 30 more frames both records are free, and the search returns the first.
  EXPECT_EQ(slash->currentRecord, 0);
  EXPECT_EQ(slash->records.size(), 2u);
  // The line and effect sprites are drawn after the full-screen effect.
  for (const SlashRecord& r : slash->records) {
    ASSERT_EQ(r.lines.size(), 3u);  // the sprite without "SlashLine" is left out
    ASSERT_EQ(r.effects.size(), 3u);
    for (const SpriteComponent* s : r.lines) EXPECT_TRUE(s->afterEffect);
    for (const SpriteComponent* s : r.effects) EXPECT_TRUE(s->afterEffect);
  }
}

TEST_F(SlashStrokeTest, MissingPrefabsGiveStrokesWithoutObjectsInsteadOfACrash) {
  SpawnPlayer();
  // One path names a file that does not exist, the other leads out of the data folder; neither
  // yields an object.
  slash->slashJSON = "prefab/none.json";
  slash->rureridiJSON = "../../outside.json";
  Stroke({0.0f, 0.0f}, {200.0f, 0.0f});
  EXPECT_EQ(slash->records.size(), 1u);
  EXPECT_EQ(Record().collider, nullptr);
  // Runs the poll and fade times out over a record without a collider, where a missing null check
  // would show.
  Frames(30);
}

}  // namespace
