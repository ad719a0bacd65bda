/*
 * Takes focus mode from the press to the landing of its strokes. StartFocus turns energy into a
 * budget and holds time, the catch sets focusOn and brings out the orbs, and the end of their
 * flight unlocks drawing. Strokes are then queued, lit one by one, and released together when the
 * closing event goes out. Phases are awaited with RunUntil and a frame limit, so a phase that
 * stalls fails the test instead of hanging it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "gameplay/SlashStatComponent.h"
#include "physics/PhysicsCom.h"
#include "tests/slash/SlashTestWorld.h"

namespace {

class FocusModeTest : public SlashTestWorld {
 protected:
  // From the right press to the drawing state.
  void EnterDrawing() {
    // Needs a spawned player with at least 3 energy, or the press is refused.
    ASSERT_TRUE(focus->StartFocus());
    slash->maxFocusSlash = focus->focusBudget;  // as the controller does
    // Both conditions matter: focusOn turns true while the orbs are still flying, and strokes stay
    // locked until they arrive. The limit of 600 frames is ten seconds at kDt.
    RunUntil([&] { return focus->focusOn && !Global::slashLocked; }, 600);
    ASSERT_TRUE(focus->focusOn);
    ASSERT_FALSE(Global::slashLocked);
  }
};

TEST_F(FocusModeTest, TheBudgetIsTheLargestMultipleOfThreeOfTheEnergy) {
  SpawnPlayer();
  struct Case {
    int energy;
    bool starts;
    int budget;
  };
  for (const Case c : {Case{2, false, 0}, Case{3, true, 3}, Case{4, true, 3}, Case{5, true, 3}, Case{7, true, 6}}) {
    // Puts back by hand what the previous case's press changed; with the opening still marked as
    // running, the next StartFocus would be refused whatever the energy.
    focus->introRunning = false;
    focus->focusBudget = 0;
    Global::slowDownTime = false;
    // With 7 energy the budget is 7 - 7 % 3 = 6; with 2 it would be 0, so the press is refused and
    // time is left alone.
    stats->energy = c.energy;
    EXPECT_EQ(focus->StartFocus(), c.starts) << c.energy;
    EXPECT_EQ(focus->focusBudget, c.budget) << c.energy;
    EXPECT_EQ(Global::slowDownTime, c.starts) << c.energy;
  }
}

TEST_F(FocusModeTest, TheThrowHoldsTimeAndTheCatchTurnsFocusOn) {
  SpawnPlayer();
  stats->energy = 3;
  ASSERT_TRUE(focus->StartFocus());
  EXPECT_TRUE(Global::slowDownTime);
  EXPECT_TRUE(Global::slashLocked);
  // The player's own sprite and physics body are switched off during the opening; the closing has
  // to bring both back.
  EXPECT_FALSE(player->GetComponent<AnimationSpriteCom>()->visible);
  EXPECT_FALSE(player->GetComponent<PhysicsCom>()->enabled);
  EXPECT_TRUE(focusEvents.empty());  // not at the press
  EXPECT_FALSE(focus->StartFocus());  // refused during the opening

  RunUntil([&] { return focus->focusOn; }, 120);
  ASSERT_TRUE(focus->focusOn);
  EXPECT_EQ(focusEvents, std::vector<bool>{true});
  EXPECT_TRUE(Global::focusActive);
  // One orb for each stroke of the budget, here 3.
  EXPECT_EQ(focus->focusOrbs.size(), 3u);
  EXPECT_TRUE(Global::slashLocked);  // until the orbs have arrived
  EXPECT_TRUE(focus->StartFocus());  // already on: nothing changes
  // A press while focus is on returns true but must not add a second set of orbs.
  EXPECT_EQ(focus->focusOrbs.size(), 3u);

  RunUntil([&] { return !focus->orbFlightActive; }, 120);
  EXPECT_FALSE(Global::slashLocked);
  // The orbs stand in a row centred on the view, 60 apart.
  ASSERT_EQ(focus->focusOrbs.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // The middle orb is at x 0 and its neighbours at -60 and 60.
    EXPECT_NEAR(focus->focusOrbs[i]->GetPosition().x, (i - 1) * 60.0f, 0.05f) << i;
    EXPECT_NEAR(focus->focusOrbs[i]->GetPosition().y, 250.0f, 0.05f) << i;
    EXPECT_NEAR(focus->focusOrbs[i]->GetScale().x, 0.75f, 1e-5f) << i;
  }
}

TEST_F(FocusModeTest, QueuedStrokesSpendOrbsAndLandTogetherAfterTheClosing) {
  SpawnPlayer();
  stats->energy = 7;
  // Stands on the path of the first queued stroke, which runs from x 0 to 600 at y 0.
  GameObject* enemy = Spawn("prefab/enemy.json", {300.0f, 0.0f});
  EnterDrawing();
  ASSERT_EQ(slash->maxFocusSlash, 6);

  Stroke({0.0f, 0.0f}, {30.0f, 0.0f});  // too short: not queued, no orb spent
  EXPECT_EQ(stats->energy, 7);
  const Vector2D ends[] = {{600.0f, 0.0f}, {0.0f, 300.0f}, {300.0f, 300.0f},
                           {-300.0f, 0.0f}, {0.0f, -300.0f}, {300.0f, -300.0f}};
  // In focus a release starts neither the cooldown nor the damage poll, which is why six strokes
  // can follow each other without a frame between them. The line stays visible and the partner
  // stays hidden until the closing.
  for (int i = 0; i < 6; ++i) {
    Stroke({0.0f, 0.0f}, ends[i]);
    EXPECT_FALSE(CooldownRunning());
    EXPECT_FALSE(PollRunning());
    EXPECT_TRUE(VisiblePartner(Record()).empty());
    EXPECT_EQ(VisibleLines(Record()).size(), 1u);
  }
  // Six strokes at one energy each: 7 - 6 = 1.
  EXPECT_EQ(stats->energy, 1);
  EXPECT_FALSE(slash->allowed);
  EXPECT_EQ(focus->queuedSlashes.size(), 6u);
  // The queue keeps the drawing order, so index 1 is the stroke to (0, 300).
  EXPECT_EQ(focus->queuedSlashes[1].direction, SLASH_UP);
  slash->Begin({0.0f, 0.0f});  // the budget is drawn
  // An accepted press would have moved the phase to SLASH_PHASE_BEGUN.
  EXPECT_EQ(slash->phase, SLASH_PHASE_RELEASED);

  // The lighting: one stroke per interval once the black has come in.
  RunUntil([&] { return focus->slashPopActive; }, 120);
  ASSERT_TRUE(focus->slashPopActive);
  int frames = RunUntil([&] { return focus->popIndex == 1; }, 60).frames;
  // Twelve frames are 0.2 s at kDt; one frame of slack covers rounding in the summed frame times.
  EXPECT_NEAR(frames, 12, 1);
  frames = RunUntil([&] { return focus->popIndex == 2; }, 60).frames;
  EXPECT_NEAR(frames, 12, 1);

  bool hit = false;
  RunUntil([&] { return !focusEvents.empty() && !focusEvents.back(); }, 600);
  ASSERT_EQ(focusEvents, (std::vector<bool>{true, false}));
  EXPECT_FALSE(Global::slowDownTime);
  EXPECT_FALSE(Global::slashLocked);
  EXPECT_FALSE(Global::focusActive);
  EXPECT_TRUE(slash->allowed);
  EXPECT_TRUE(player->GetComponent<PhysicsCom>()->enabled);
  EXPECT_TRUE(player->GetComponent<AnimationSpriteCom>()->visible);
  // Every queued stroke fades now, and their damage lands in one poll.
  for (const SlashRecord& r : slash->records) EXPECT_TRUE(VisibleLines(r).empty());
  // Holds the peak within a single frame. A total over all frames could also reach six if the
  // strokes landed one after another.
  size_t mostArmed = 0;
  for (int i = 0; i < 30; ++i) {
    Frame();
    // Contacts are looked at after each frame, since an armed collider takes part in a single pass
    // and the list may be empty again by the end.
    hit = hit || !enemy->GetComponent<ColliderComponent>()->GetContacts().empty();
    size_t armed = 0;
    for (const SlashRecord& r : slash->records) armed += r.collider->active ? 1 : 0;
    mostArmed = std::max(mostArmed, armed);
  }
  EXPECT_EQ(mostArmed, 6u);
  EXPECT_TRUE(hit);
}

TEST_F(FocusModeTest, FocusEndWithAnEmptyQueueStillReleasesTheStrokes) {
  SpawnPlayer();
  slash->allowed = false;
  // Sends the closing event by hand, with no StartFocus before it and so nothing queued.
  EventDispatcher::Instance().Dispatch<bool>(false, 1);
  EXPECT_TRUE(slash->allowed);
}

class FocusWithoutCatchTest : public SlashTestWorld {
  std::string Fixture() const override { return "slash/nocatch"; }
};

TEST_F(FocusWithoutCatchTest, AMissingCatchAnimationRefusesFocusRatherThanHoldingTimeForGood) {
  SpawnPlayer();
  // Enough energy for a budget of 6, so the refusal can be put down to the missing animation.
  stats->energy = 6;
  EXPECT_FALSE(focus->StartFocus());
  EXPECT_FALSE(Global::slowDownTime);
  EXPECT_FALSE(Global::slashLocked);
}

}  // namespace
