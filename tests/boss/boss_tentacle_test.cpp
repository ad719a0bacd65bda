/*
 * Drives the two tentacle behaviours of the boss one step at a time, with no boss present to
 * command them. Each test spawns a tentacle from its prefab, sets its side by hand, then starts an
 * idle or an attack and advances frames or feeds collisions directly. The checks follow which
 * sheet is visible, and the harmful flag that decides both whether a touch hurts and which way the
 * pierce moves.
 */
#include "tests/boss/BossTestWorld.h"

namespace {

class BossTentacleTest : public BossTestWorld {
 protected:
  TentacleAAI* MakeA(bool left, int x = 0) {
    GameObject* object = Spawn("prefab/tentacle_a.json");
    object->SetPositionX(static_cast<float>(x));
    auto* t = object->GetComponent<TentacleAAI>();
    t->isLeft = left;
    // The pierce limits are measured from homeX, not from the current position, so both get the
    // same x here.
    t->homeX = x;
    t->ResetIdle();
    return t;
  }
  TentacleBAI* MakeB(bool left) {
    GameObject* object = Spawn("prefab/tentacle_b.json");
    auto* t = object->GetComponent<TentacleBAI>();
    t->isLeft = left;
    t->ResetIdle();
    return t;
  }
};

TEST_F(BossTentacleTest, SheetsFoundHiddenAndIdlingRepeatsIdleCyclesTimes) {
  TentacleAAI* t = MakeA(true);
  ASSERT_EQ(t->sheets.size(), 5u);
  EXPECT_NE(t->idle1, t->idle2);
  EXPECT_NE(t->attackSheet, nullptr);
  EXPECT_NE(t->blockEffectSprite, nullptr);
  EXPECT_NE(t->slashEffectSprite, nullptr);
  EXPECT_EQ(Visible(t), nullptr);

  t->PlayIdle("idling");
  // The idle sheet's name is built from the variant in use, so the test holds whichever one was
  // picked.
  const std::string sheet = "idle" + std::to_string(t->idleVariant);
  EXPECT_EQ(VisibleSheet(t), sheet + ":idling");
  // Two frames of 0.1 s a play: IdleCycles 1 means two plays in all.
  Frames(4);
  EXPECT_FALSE(t->idleDone);
  Frames(4);
  EXPECT_TRUE(t->idleDone);
  EXPECT_EQ(t->cycleCount, 2);
  Frames(8);
  EXPECT_EQ(t->cycleCount, 2);  // it rests on the last frame
  EXPECT_EQ(VisibleSheet(t), sheet + ":idling");
}

TEST_F(BossTentacleTest, PierceSequenceAndHiddenSheetsRestOnIdle) {
  TentacleAAI* t = MakeA(false);
  t->PlayIdle("idleloop");
  // Reading the sounds also empties the record, so the counts below see only what the attack
  // plays.
  Sounds();
  t->StartAttack();
  EXPECT_EQ(VisibleSheet(t), "attack:drawback");
  EXPECT_TRUE(t->attackSheet->IsFlipped());  // the right one is drawn mirrored
  EXPECT_FALSE(t->harmful);
  EXPECT_EQ(Count(Sounds(), "Resources/Audio/AKKOROANTICIPATE.wav 0.6"), 1);
  for (const auto& [name, sheet] : t->sheets) {
    if (name != "attack") {
      EXPECT_EQ(sheet->GetPlayLabel(), "idle") << name;
    }
  }

  // Four frames carry one animation to its end, so each batch crosses one stage: drawback, attack,
  // recover, then idleloop.
  Frames(4);
  EXPECT_EQ(VisibleSheet(t), "attack:attack");
  EXPECT_TRUE(t->harmful);
  EXPECT_EQ(Count(Sounds(), "Resources/Audio/BOSSTENTACLEPIERCEGROWL.wav"), 1);
  Frames(4);
  EXPECT_EQ(VisibleSheet(t), "recover:recover");
  EXPECT_FALSE(t->harmful);
  EXPECT_EQ(t->attackSheet->GetPlayLabel(), "idle");
  EXPECT_FALSE(t->backInIdleLoop);
  Frames(4);
  EXPECT_TRUE(t->backInIdleLoop);
  EXPECT_EQ(VisibleSheet(t), "idle" + std::to_string(t->idleVariant) + ":idleloop");
}

TEST_F(BossTentacleTest, SmashShakesTheCameraAndRecovers) {
  TentacleBAI* t = MakeB(true);
  CameraManager& camera = CameraManager::Instance();
  // Starts from a different magnitude, so that 25 below can only come from the smash.
  camera.shakeMagnitude = 10.0f;
  t->StartAttack();
  EXPECT_TRUE(t->harmful);
  EXPECT_EQ(VisibleSheet(t), "attack:attack");
  EXPECT_FALSE(t->attackSheet->IsFlipped());
  Sounds();
  Frames(4);
  EXPECT_FLOAT_EQ(camera.shakeTime, 0.3f);
  EXPECT_FLOAT_EQ(camera.shakeMagnitude, 25.0f);
  EXPECT_EQ(Count(Sounds(), "Resources/Audio/TENTACLESMASH.wav 0.75"), 1);
  EXPECT_EQ(VisibleSheet(t), "recover:recover");
  EXPECT_FALSE(t->harmful);
  Frames(4);
  EXPECT_TRUE(t->backInIdleLoop);
}

TEST_F(BossTentacleTest, PierceStepsAreClampedToTargetAndHome) {
  struct Case {
    bool left;
    bool harmful;
    int x;
    int expected;
  };
  // homeX 100: the left one thrusts to 700, the right one to -500.
  const Case cases[] = {
      {true, true, 100, 125},   {true, true, 690, 700},    {true, true, 700, 700},    {true, true, 720, 700},
      {false, true, 100, 75},   {false, true, -490, -500}, {true, false, 110, 100},   {true, false, 90, 100},
      {false, false, 90, 100},  {false, false, 300, 100}, {false, false, 110, 100},
  };
  TentacleAAI* t = MakeA(true, 100);
  // A thrust moves 25 a call: the left one goes from 100 to 125, but from 690 it stops at 700
  // instead of 715. On the way back, a position already past home snaps to it in one call, as the
  // right one does from 300 to 100.
  for (const Case& c : cases) {
    t->isLeft = c.left;
    t->harmful = c.harmful;
    t->GetOwner()->SetPositionX(static_cast<float>(c.x));
    t->MovePierce();
    EXPECT_EQ(X(t->GetOwner()), static_cast<float>(c.expected)) << c.left << c.harmful << c.x;
  }
}

TEST_F(BossTentacleTest, TouchHurtsOncePerAttackAndSlashesAlwaysCount) {
  TentacleAAI* t = MakeA(true, 40);
  GameObject* player = Spawn("prefab/player.json");
  GameObject* slash = Spawn("prefab/slash.json");
  auto* stats = player->GetComponent<BaseStatComponent>();
  const int hp = stats->hitpoint;

  Collide(t, player);  // harmless
  EXPECT_EQ(stats->hitpoint, hp);
  t->harmful = true;
  // The first touch takes one point and clears harmful, so the second costs nothing.
  Collide(t, player);
  Collide(t, player);
  EXPECT_EQ(stats->hitpoint, hp - 1);
  EXPECT_FALSE(t->harmful);

  t->PlayIdle("idleloop");
  Frame();
  // Visible is null until a sheet plays, hence the PlayIdle first; the known centre gives the
  // effects an exact spot to be checked against.
  Visible(t)->collider->GetFirstAABB()->center = Vector2D(40.0f, 10.0f);
  Collide(t, slash);
  Collide(t, slash);
  EXPECT_EQ(t->hitCount, 2);
  EXPECT_EQ(stats->hitpoint, hp - 1);
  // The effects wait on the centre of the idle sheet's box.
  EXPECT_FLOAT_EQ(X(t->blockEffect), 40.0f);
  EXPECT_FLOAT_EQ(Y(t->blockEffect), 10.0f);
  EXPECT_FLOAT_EQ(Y(t->slashEffect), 10.0f);
}

}  // namespace
