/*
 * Drives the player's movement through a small test world and reads back its state, velocity,
 * animation labels and logged sounds. A key counts as held from Press to Release, GroundFrame
 * steps with a ground contact and Frame without one, while AfterInput runs the world without the
 * movement's update. Sounds() returns what was logged since its last call, so a bare call throws
 * earlier sounds away before a check. The tests also write state, timers, camera limits and global
 * flags directly, to reach one rule without playing up to it. Frame counts rest on 60 steps per
 * second.
 */
#include <cmath>

#include "platform/VirtualKeys.h"
#include "render/ConePS.h"
#include "render/SpriteComponent.h"
#include "tests/player/PlayerTestWorld.h"

namespace {

// Each test starts with a living player, full energy for several dashes and an empty sound log.
// The assertions in SetUp stop a test before it can follow a null component pointer.
class PlayerMoveTest : public PlayerTestWorld {
 protected:
  void SetUp() override {
    PlayerTestWorld::SetUp();
    ASSERT_NE(MakePlayer(), nullptr);
    ASSERT_NE(move, nullptr);
    ASSERT_NE(box, nullptr);
    stats->energy = 100;
    // Throws away whatever making the player logged, so the first Sounds() of a test holds only
    // that test's sounds.
    Sounds();
  }

  // Gives null both when no object has the name and when the object has no sprite, so a test
  // asserts the result once before it reads through it.
  SpriteComponent* Overlay(const std::string& name) const {
    GameObject* object = Find(name);
    return object ? object->GetComponent<SpriteComponent>() : nullptr;
  }
  float X() const { return player->GetPosition().x; }
  // A press held for three frames (taken in the walk state, from the
  // second), then let go for two.
  void TapOnGround(int key) {
    Press(key);
    GroundFrames(3);
    Release(key);
    GroundFrames(2);
  }
};

const std::string kJump = "sound Resources/Audio/YORINEJUMP.wav 0.5";
const std::string kDash = "sound Resources/Audio/YORINEDASH.wav 0.5";
const std::string kFall = "sound Resources/Audio/YORINEFALL.wav 0.7";

TEST_F(PlayerMoveTest, InitializeStartsAliveIdleWithTheEffectObjectsHidden) {
  EXPECT_EQ(move->state, MOVE_IDLE);
  EXPECT_EQ(sprite->GetPlayLabel(), "idle");
  EXPECT_TRUE(move->grounded);
  EXPECT_FALSE(move->dead);
  EXPECT_FLOAT_EQ(move->moveSpeed, 520.0f);  // the stats hold whole units
  EXPECT_FLOAT_EQ(move->jumpSpeed, 1250.0f);
  EXPECT_EQ(move->stats, stats);
  EXPECT_EQ(move->physics, body);
  EXPECT_EQ(move->sprite, sprite);

  EXPECT_EQ(Named("PlayerDamageEffect"), 1);
  ASSERT_NE(move->damageEffectSprite, nullptr);
  ASSERT_NE(move->ambushSprite, nullptr);
  EXPECT_FLOAT_EQ(move->ambushSprite->alpha, 0.0f);
  ASSERT_NE(Overlay("RedOverlay"), nullptr);
  ASSERT_NE(Overlay("BlackOverlay"), nullptr);
  EXPECT_FALSE(Overlay("RedOverlay")->visible);
  EXPECT_FALSE(Overlay("BlackOverlay")->visible);
  ASSERT_NE(move->ambushTimer, nullptr);
  EXPECT_FLOAT_EQ(move->ambushTimer->interval, 0.5f);
  EXPECT_FALSE(move->ambushTimer->IsRunning());

  // A level start resets the death flags of the last one.
  Global::playerDead = Global::gameOver = true;
  // The flags and the effect amount are set away from their start values first; otherwise the
  // checks after Initialize would pass even if it reset nothing.
  Global::effectAmount = 0.7f;
  move->Initialize();
  EXPECT_FALSE(Global::playerDead);
  EXPECT_FALSE(Global::gameOver);
  EXPECT_FLOAT_EQ(Global::effectAmount, 0.0f);
}

TEST_F(PlayerMoveTest, HoldingDWalksRightWithFootstepsEveryThirtyFiveHundredths) {
  Press('D');
  GroundFrame();
  EXPECT_EQ(move->state, MOVE_WALK);
  EXPECT_FLOAT_EQ(body->velocity.x, 520.0f);
  EXPECT_TRUE(sprite->IsFlipped());
  EXPECT_EQ(move->facing, 1);
  EXPECT_EQ(sprite->GetPlayLabel(), "walk");

  Sounds();
  // 119 frames are about 1.98 s, which holds five whole intervals of 0.35 s (1.75 s). The upper
  // bound of six leaves room for the immediate step, should it come after the log was emptied.
  GroundFrames(119);  // two seconds of walking in all
  const std::vector<std::string> sounds = Sounds();
  const int steps = CountPrefix(sounds, "sound Resources/Audio/YORINERUNDIRT_0");
  // One at once, then one every 0.35 s (the timer starts ticking a frame late).
  EXPECT_GE(steps, 5);
  EXPECT_LE(steps, 6);
  // The last four characters are the volume with the space before it, so a value such as 10.3
  // would not match. This runs over every logged sound, so nothing but sounds at 0.3 may be heard
  // while walking.
  for (const std::string& s : sounds) EXPECT_EQ(s.substr(s.size() - 4), " 0.3") << s;

  Release('D');
  GroundFrame();
  EXPECT_EQ(move->state, MOVE_IDLE);
  EXPECT_FLOAT_EQ(body->velocity.x, 0.0f);
  EXPECT_EQ(sprite->GetPlayLabel(), "idle");

  Press(VK::LEFT);
  GroundFrame();
  EXPECT_FLOAT_EQ(body->velocity.x, -520.0f);
  EXPECT_FALSE(sprite->IsFlipped());
  EXPECT_EQ(move->facing, -1);
}

TEST_F(PlayerMoveTest, BothDirectionsKeepTheLastOneAndTheAirKeepsTheSpeed) {
  Press('A');
  GroundFrame();
  Press('D');
  GroundFrame();
  EXPECT_FLOAT_EQ(body->velocity.x, -520.0f);  // the last one-sided input was left
  EXPECT_FALSE(sprite->IsFlipped());

  // With A released only D is held, so the input is one-sided again and the direction changes
  // without a new press.
  Release('A');
  GroundFrame();
  EXPECT_FLOAT_EQ(body->velocity.x, 520.0f);
  Press(VK::SPACE);
  GroundFrame();
  EXPECT_EQ(move->state, MOVE_AIR);
  Release(VK::SPACE);
  Release('D');
  // Only the air state keeps the speed here: on the ground, letting go of the key sets it to zero
  // in the next frame.
  Frames(5);  // airborne, nothing held, no contact
  EXPECT_EQ(move->state, MOVE_AIR);
  EXPECT_FLOAT_EQ(body->velocity.x, 520.0f);
}

TEST_F(PlayerMoveTest, TheCameraLimitsHoldTheHeroineInside) {
  CameraManager& camera = CameraManager::Instance();
  camera.minX = 0.0f;
  camera.maxX = 1000.0f;
  // She stands exactly on the limit, not beyond it, so the limit itself must already stop a step
  // outward. The same holds for 1000 on the right.
  player->SetPositionX(0.0f);
  Press('A');
  GroundFrame();
  EXPECT_FLOAT_EQ(body->velocity.x, 0.0f);
  Release('A');

  player->SetPositionX(1000.0f);
  Press('D');
  GroundFrame();
  EXPECT_FLOAT_EQ(body->velocity.x, 0.0f);
  Release('D');

  // Without the camera's player-input flag no direction is taken.
  player->SetPositionX(500.0f);
  // At 500 she is far from both limits, so a speed of zero can only come from the flag.
  camera.inputEnabled = false;
  Press('D');
  GroundFrame();
  EXPECT_FLOAT_EQ(body->velocity.x, 0.0f);
}

TEST_F(PlayerMoveTest, JumpFromTheGroundFallsWithOneSoundAndLandsIdle) {
  Press(VK::SPACE);
  GroundFrame();
  EXPECT_EQ(move->state, MOVE_AIR);
  EXPECT_FALSE(move->grounded);
  EXPECT_FLOAT_EQ(body->velocity.y, 1250.0f);
  EXPECT_EQ(sprite->GetPlayLabel(), "jump");
  std::vector<std::string> sounds = Sounds();
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds[0], kJump);
  // rfind with position 0 tests whether the text starts with the prefix. A grunt may follow the
  // jump sound but need not, so the loop accepts none and rejects any other sound.
  for (size_t i = 1; i < sounds.size(); ++i) EXPECT_EQ(sounds[i].rfind("sound Resources/Audio/YORINEGRUNT_0", 0), 0u);

  // W or Up while airborne: no second jump.
  Release(VK::SPACE);
  Press('W');
  Frame();
  EXPECT_FLOAT_EQ(body->velocity.y, 1250.0f);
  Release('W');

  // The downward speed is written by hand to start the fall. It lasts three frames, yet the sound
  // may be logged once only, which fallSoundPlayed keeps track of.
  body->velocity.y = -10.0f;
  Frames(3);
  sounds = Sounds();
  EXPECT_EQ(CountPrefix(sounds, kFall), 1);

  GroundFrame();  // the box bottom touches a tile
  EXPECT_EQ(move->state, MOVE_IDLE);
  EXPECT_TRUE(move->grounded);
  // Landing must clear this flag, or the next fall would be silent.
  EXPECT_FALSE(move->fallSoundPlayed);

  Press(VK::UP);
  GroundFrame();
  EXPECT_EQ(move->state, MOVE_AIR);
}

TEST_F(PlayerMoveTest, AJumpPressWithoutThePlayerInputFlagIsLost) {
  CameraManager::Instance().inputEnabled = false;
  Press(VK::SPACE);
  GroundFrame();
  EXPECT_EQ(move->state, MOVE_IDLE);
  // The flag comes back while the key is still down. The jump needs a press that has not been
  // taken yet, so holding the key through the blocked time gives no late jump.
  CameraManager::Instance().inputEnabled = true;
  GroundFrame();  // still held, but the press was taken
  EXPECT_EQ(move->state, MOVE_IDLE);
  EXPECT_FLOAT_EQ(body->velocity.y, 0.0f);
}

TEST_F(PlayerMoveTest, WalkingOffALedgeKeepsTheWalkAndAJump) {
  Press('D');
  GroundFrame();
  Frames(10);  // no contact: walked off
  EXPECT_EQ(move->state, MOVE_WALK);
  // Losing contact in the walk state does not clear grounded, and this is what still allows the
  // jump below after ten frames without a floor.
  EXPECT_TRUE(move->grounded);
  Press(VK::SPACE);
  Frame();
  EXPECT_EQ(move->state, MOVE_AIR);
}

TEST_F(PlayerMoveTest, ASideContactInTheAirWithNothingHeldSetsIdle) {
  Press(VK::SPACE);
  GroundFrame();
  Release(VK::SPACE);
  Frames(2);
  ASSERT_EQ(move->state, MOVE_AIR);
  Contact(false);  // a wall, not the ground
  Frame();
  EXPECT_EQ(move->state, MOVE_IDLE);
  // Idle does not imply grounded: the wall contact ends the air state but leaves the flag false,
  // so code that needs the floor must ask the flag and not the state.
  EXPECT_FALSE(move->grounded);
  EXPECT_FLOAT_EQ(body->velocity.x, 0.0f);
}

TEST_F(PlayerMoveTest, DoubleTapDashesForEnergyUntilTheAnimationEnds) {
  TapOnGround('D');  // walks, the tap is taken in the walk state
  Press('D');
  GroundFrame();  // idle again: walks
  EXPECT_EQ(move->state, MOVE_WALK);
  Sounds();
  GroundFrame();  // the second press, taken in the walk state: dash
  EXPECT_EQ(move->state, MOVE_DASH);
  // A dash costs 20 energy: 100 - 20 = 80.
  EXPECT_EQ(stats->energy, 80);
  EXPECT_FLOAT_EQ(body->velocity.x, 1800.0f);
  // The cooldown starts with the dash and not at its end, so part of it has run out by the time
  // the dash is over.
  EXPECT_FLOAT_EQ(move->dashTimer, 0.6f);
  EXPECT_EQ(sprite->GetPlayLabel(), "dash");
  EXPECT_TRUE(sprite->IsFlipped());
  const std::vector<std::string> sounds = Sounds();
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds[0], kDash);

  // Four frames at 16 per second: the dash ends when the last one shows.
  int frames = 0;
  while (move->state == MOVE_DASH && frames < 60) {
    GroundFrame();
    ++frames;
  }
  EXPECT_EQ(move->state, MOVE_IDLE);
  // The last of four frames shows after three frame times: 3 / 16 s = 0.1875 s, or 11.25 steps, so
  // the twelfth step ends the dash. Two steps either way are allowed.
  EXPECT_NEAR(frames, 12, 2);

  // Too soon after the dash: the cooldown blocks the next pair.
  Release('D');
  // The dash took about 12 frames and this second pair takes 7, together about 0.32 s, so the 0.6
  // s cooldown is still running when the second press comes.
  TapOnGround('D');
  Press('D');
  GroundFrames(2);
  EXPECT_NE(move->state, MOVE_DASH);
}

TEST_F(PlayerMoveTest, TheGapMayBeExactlyTheRequirementAndEnergyMustSuffice) {
  // Times that add up exactly in floats.
  move->doubleTapSpeedRequirement = 0.5f;
  // Sets the clock to an exact time and runs the movement alone. The walk state is forced each
  // time because a tap is taken only there; from idle the first update would merely start walking.
  const auto walkUpdateAt = [&](float time) {
    Global::totalTime = time;
    move->state = MOVE_WALK;
    Contact(true);
    move->Update(kDt);
  };
  Press('A');
  walkUpdateAt(100.0f);
  EXPECT_FLOAT_EQ(move->lastLeftPress, 100.0f);
  EXPECT_EQ(move->state, MOVE_WALK);
  Release('A');
  AfterInput();
  Press('A');
  // 100.5 - 100.0 is exactly the requirement of 0.5, so the comparison has to include equality.
  walkUpdateAt(100.5f);
  EXPECT_EQ(move->state, MOVE_DASH);
  EXPECT_FLOAT_EQ(body->velocity.x, -1800.0f);
  EXPECT_FALSE(sprite->IsFlipped());
  EXPECT_FLOAT_EQ(move->lastLeftPress, 100.5f);  // the press after a dash starts a new pair

  // A gap just over the requirement: no dash.
  move->dashTimer = 0.0f;
  Release('A');
  AfterInput();
  Press('A');
  walkUpdateAt(101.0f + 0.25f);
  EXPECT_EQ(move->state, MOVE_WALK);

  // Not enough energy: nothing happens, the press still counts.
  Release('A');
  AfterInput();
  // One short of the cost of 20. The gap of 101.375 - 101.25 = 0.125 s would be short enough, so
  // energy alone blocks the dash.
  stats->energy = 19;
  Press('A');
  walkUpdateAt(101.375f);
  EXPECT_EQ(move->state, MOVE_WALK);
  EXPECT_EQ(stats->energy, 19);
  EXPECT_FLOAT_EQ(move->lastLeftPress, 101.375f);
}

TEST_F(PlayerMoveTest, ADashThatLeavesTheCameraRangeStopsAtOnce) {
  // Forcing the walk state lets the press be taken in the very next frame, so two presses one
  // frame apart are enough for a dash.
  move->state = MOVE_WALK;
  Press('D');
  GroundFrame();
  Release('D');
  AfterInput();
  move->state = MOVE_WALK;
  Press('D');
  GroundFrame();
  ASSERT_EQ(move->state, MOVE_DASH);
  // Puts the right limit one unit behind her, so she is out of range in the middle of the dash.
  // The dash must end in that frame without waiting for its animation.
  CameraManager::Instance().maxX = X() - 1.0f;
  GroundFrame();
  EXPECT_EQ(move->state, MOVE_IDLE);
  EXPECT_FLOAT_EQ(body->velocity.x, 0.0f);
}

TEST_F(PlayerMoveTest, ADamageHitBlinksSplattersAwayAndHoldsTheHeroineForAMoment) {
  player->SetPosition(Vector2D(100.0f, 50.0f));
  move->TakeDamage(3, 40.7f);  // from the left: the blood flies right
  EXPECT_EQ(stats->hitpoint, 7);
  EXPECT_TRUE(stats->invulnerable);
  EXPECT_FLOAT_EQ(move->hurtTimer, 0.3f);
  // The effect sits 110 units from the player on the side away from the hit: 100 + 110 = 210, at
  // the same height.
  EXPECT_EQ(move->damageEffect->GetPosition(), Vector2D(210.0f, 50.0f));
  EXPECT_TRUE(move->damageEffectSprite->IsFlipped());
  EXPECT_EQ(move->damageEffectSprite->GetPlayLabel(), "splatter");
  const std::vector<std::string> sounds = Sounds();
  ASSERT_EQ(sounds.size(), 1u);
  // The check stops before the last part of the file name, so any of the hurt sounds will do.
  EXPECT_EQ(sounds[0].rfind("sound Resources/Audio/YORINEHURT0", 0), 0u);
  EXPECT_FALSE(Global::playerDead);

  // While hurt the keys do nothing and the hits are ignored.
  Press('D');
  GroundFrame();
  EXPECT_FLOAT_EQ(body->velocity.x, 0.0f);
  EXPECT_EQ(sprite->GetPlayLabel(), "hit");
  move->TakeDamage(3, 500.0f);
  EXPECT_EQ(stats->hitpoint, 7);

  // With the frame above this makes 19 steps, about 0.317 s, just past the hurt time of 0.3 s.
  GroundFrames(18);  // 0.3 s in all
  EXPECT_FALSE(stats->invulnerable);
  // D has been held since before the hurt time ended, so walking resumes without a new press.
  EXPECT_FLOAT_EQ(body->velocity.x, 520.0f);

  // From the right: the blood flies left.
  move->TakeDamage(1, 500.0f);
  EXPECT_EQ(stats->hitpoint, 6);
  EXPECT_FALSE(move->damageEffectSprite->IsFlipped());
  EXPECT_FLOAT_EQ(move->damageEffect->GetPosition().x, player->GetPosition().x - 110.0f);
}

TEST_F(PlayerMoveTest, DashesAndGodModeIgnoreDamage) {
  move->state = MOVE_DASH;
  move->TakeDamage(5, 0.0f);
  EXPECT_EQ(stats->hitpoint, 10);
  // Back to idle before god mode is switched on, so each protection is tested by itself. The last
  // hit, 10 - 5 = 5, shows that the same call does harm when neither applies.
  move->state = MOVE_IDLE;
  Global::godMode = true;
  move->TakeDamage(5, 0.0f);
  EXPECT_EQ(stats->hitpoint, 10);
  Global::godMode = false;
  move->TakeDamage(5, 0.0f);
  EXPECT_EQ(stats->hitpoint, 5);
}

TEST_F(PlayerMoveTest, ALethalHitFlashesRedFallsLandsAndFadesToTheGameOver) {
  std::vector<Vector2D> deaths;
  // The listeners only record what is sent, so the test can check both the values and that each
  // event came once.
  EventDispatcher::Instance().AddListener<Vector2D>([&](const Vector2D& at) { deaths.push_back(at); }, 3);
  std::vector<bool> aiEvents;
  EventDispatcher::Instance().AddListener<bool>([&](const bool& on) { aiEvents.push_back(on); }, 5);
  player->SetPosition(Vector2D(300.0f, 20.0f));
  AudioManager::Instance().musicState = 1;

  move->TakeDamage(20, 0.0f);
  EXPECT_TRUE(Global::playerDead);
  EXPECT_TRUE(move->dead);
  // The two flags mark the two ends of the sequence: playerDead is set at the hit, gameOver only
  // when the black fade is complete.
  EXPECT_FALSE(Global::gameOver);
  ASSERT_EQ(deaths.size(), 1u);
  EXPECT_EQ(deaths[0], Vector2D(300.0f, 20.0f));
  EXPECT_EQ(aiEvents, std::vector<bool>{false});
  EXPECT_TRUE(AIManager::Instance().paused);
  EXPECT_EQ(collider->collideMask, 2u);
  EXPECT_EQ(AudioManager::Instance().musicState, 2);
  EXPECT_EQ(sprite->GetPlayLabel(), "hit");
  SpriteComponent* red = Overlay("RedOverlay");
  EXPECT_TRUE(red->visible);
  EXPECT_FLOAT_EQ(red->alpha, 1.0f);

  // A second lethal hit starts nothing.
  stats->invulnerable = false;
  move->TakeDamage(20, 0.0f);
  EXPECT_EQ(deaths.size(), 1u);

  // The controller stops calling the movement now; only the world runs.
  Sounds();
  AfterInput(0.5f);
  // The red overlay loses its alpha at 1 per second. When it reaches zero the fall begins, with
  // its own label and sound in the same step.
  EXPECT_NEAR(red->alpha, 0.5f, 1e-4f);
  AfterInput(0.5f);
  EXPECT_FLOAT_EQ(red->alpha, 0.0f);
  EXPECT_EQ(sprite->GetPlayLabel(), "dead1");
  EXPECT_EQ(Sounds(), std::vector<std::string>{"sound Resources/Audio/YORINEDEATH.wav 1"});

  // The limit of 120 frames keeps a stuck animation from hanging the test; the check after the
  // loop then reports it.
  for (int i = 0; i < 120 && sprite->GetPlayLabel() == "dead1"; ++i) AfterInput();
  EXPECT_EQ(sprite->GetPlayLabel(), "dead2");
  EXPECT_EQ(Sounds(), std::vector<std::string>{"sound Resources/Audio/YORINEDEATHLANDING.wav 1"});

  SpriteComponent* black = Overlay("BlackOverlay");
  for (int i = 0; i < 120 && !black->visible; ++i) AfterInput();
  EXPECT_TRUE(black->visible);
  // The loop ends in the frame that shows the overlay, so the fade may have taken a step at most
  // and alpha is still near zero.
  EXPECT_LT(black->alpha, 0.1f);
  EXPECT_FALSE(Global::gameOver);
  int frames = 0;
  for (; frames < 120 && !Global::gameOver; ++frames) AfterInput();
  EXPECT_TRUE(Global::gameOver);
  // The black fade takes one second, 60 steps, and one step either way is allowed.
  EXPECT_NEAR(frames, 60, 1);
  EXPECT_FLOAT_EQ(black->alpha, 1.0f);
  EXPECT_EQ(CountPrefix(Sounds(), "sound Resources/Audio/GAMEOVER.wav 0.5"), 1);
}

TEST_F(PlayerMoveTest, AFallOutOfTheLevelFadesToBlackAtOnce) {
  move->TakeDamage(999999, 0.0f);
  EXPECT_TRUE(Global::playerDead);
  // The hit points are not held at zero: the whole damage is subtracted and the result stays
  // negative.
  EXPECT_EQ(stats->hitpoint, 10 - 999999);
  EXPECT_FALSE(Overlay("RedOverlay")->visible);
  EXPECT_NE(sprite->GetPlayLabel(), "hit");
  SpriteComponent* black = Overlay("BlackOverlay");
  EXPECT_TRUE(black->visible);
  EXPECT_FLOAT_EQ(black->alpha, 0.0f);
  // This death skips the red flash and the hit and fall animations. The black fade starts from
  // alpha 0 and is full after 0.25 + 0.75 = 1 s.
  AfterInput(0.25f);
  EXPECT_NEAR(black->alpha, 0.25f, 1e-4f);
  AfterInput(0.75f);
  EXPECT_TRUE(Global::gameOver);
  EXPECT_NE(sprite->GetPlayLabel(), "dead1");
}

// Hit points gone without TakeDamage (written directly, or taken through
// the stats by an explosion) run the same death sequence, once.
TEST_F(PlayerMoveTest, HitPointsGoneWithoutTakeDamageRunTheDeathSequenceOnce) {
  for (const bool throughStats : {false, true}) {
    // Both rounds use the same player, so the flags and the movement must be set back, or the
    // second round would start out dead.
    Global::playerDead = Global::gameOver = false;
    move->Initialize();
    // Both ways end at zero hit points: written directly, or 1 - 1 through the stats. The second
    // also queues a death event, which must not start the sequence over.
    stats->hitpoint = throughStats ? 1 : 0;
    if (throughStats) stats->TakeDamage(1);  // queues the stats' death event
    Frame();
    EXPECT_EQ(sprite->GetPlayLabel(), "hit") << throughStats;
    EXPECT_TRUE(Global::playerDead) << throughStats;
    EXPECT_TRUE(move->dead) << throughStats;
    // Five seconds are enough for the whole sequence to reach the game over. If it were restarted
    // again and again, the label would still be "hit".
    Frames(300);
    EXPECT_TRUE(Global::gameOver) << throughStats;
    EXPECT_NE(sprite->GetPlayLabel(), "hit") << throughStats << ": the sequence went on";
  }
}

TEST_F(PlayerMoveTest, FocusModeFreezesTheInputAndTheHurtButNotCheatsOrCooldown) {
  move->TakeDamage(1, 0.0f);
  move->dashTimer = 0.4f;
  Global::slowDownTime = true;
  Global::cheatsEnabled = true;
  // 42 is a value the movement would not produce itself, so finding it unchanged shows that the
  // speed was not written at all, not even to zero.
  body->velocity.x = 42.0f;
  Press('D');
  Press(VK::NUMPAD0);
  GroundFrames(30);
  EXPECT_FLOAT_EQ(move->hurtTimer, 0.3f);
  EXPECT_FLOAT_EQ(body->velocity.x, 42.0f);
  // 30 frames are 0.5 s, more than the 0.4 s of cooldown, so the timer runs below zero while the
  // hurt timer beside it stands still.
  EXPECT_LT(move->dashTimer, 0.0f);
  EXPECT_EQ(stats->hitpoint, 10);  // NUMPAD0 healed
  Global::slowDownTime = false;
}

TEST_F(PlayerMoveTest, CheatKeysEachTakeOnePress) {
  Global::cheatsEnabled = true;
  stats->hitpoint = 4;
  stats->energy = stats->maxEnergy;
  Press(VK::NUMPAD0 + 1);
  GroundFrame();
  EXPECT_EQ(stats->energy, stats->maxEnergy);  // already full
  // Energy is lowered while the key stays down. If holding repeated the cheat it would rise to 6
  // here; that happens only after a release and a new press.
  stats->energy = 5;
  GroundFrame();  // still held: not taken again
  EXPECT_EQ(stats->energy, 5);
  Release(VK::NUMPAD0 + 1);
  GroundFrame();
  Press(VK::NUMPAD0 + 1);
  GroundFrame();
  EXPECT_EQ(stats->energy, 6);

  Press(VK::NUMPAD0 + 2);
  GroundFrame();
  EXPECT_EQ(stats->hitpoint, 1);
  Press(VK::NUMPAD0);
  GroundFrame();
  EXPECT_EQ(stats->hitpoint, 10);
  Press(VK::NUMPAD0 + 3);
  GroundFrame();
  EXPECT_TRUE(Global::godMode);
  Release(VK::NUMPAD0 + 3);
  GroundFrame();
  Press(VK::NUMPAD0 + 3);
  GroundFrame();
  EXPECT_FALSE(Global::godMode);

  Global::cheatsEnabled = false;
  Release(VK::NUMPAD0 + 2);
  GroundFrame();
  // This key set the hit points to 1 earlier. They are 10 now, so the value staying put shows that
  // the cheat did not run.
  Press(VK::NUMPAD0 + 2);
  GroundFrame();
  EXPECT_EQ(stats->hitpoint, 10);
}

TEST_F(PlayerMoveTest, HealFillsUpToTheMaximumBlinksGreenAndSparkles) {
  stats->hitpoint = 3;
  move->Heal(4);
  EXPECT_EQ(stats->hitpoint, 7);
  EXPECT_EQ(stats->tintKey, 1);
  auto* sparkle = player->GetComponent<ConePS>();
  ASSERT_NE(sparkle, nullptr);
  EXPECT_TRUE(sparkle->emitting);
  move->Heal(40);
  // 7 + 40 would be 47, but healing stops at the maximum of 10.
  EXPECT_EQ(stats->hitpoint, 10);
}

TEST_F(PlayerMoveTest, TheAmbushBannerPausesTheEnemiesUntilItHasFaded) {
  std::vector<bool> aiEvents;
  EventDispatcher::Instance().AddListener<bool>([&](const bool& on) { aiEvents.push_back(on); }, 5);
  move->PlayAmbushAlert();
  EXPECT_EQ(move->ambushSprite->GetPlayLabel(), "alert");
  EXPECT_FLOAT_EQ(move->ambushSprite->alpha, 1.0f);
  EXPECT_TRUE(AIManager::Instance().paused);
  EXPECT_TRUE(CameraManager::Instance().ambushLock);
  EXPECT_EQ(CountPrefix(Sounds(), "sound Resources/Audio/GUIAMBUSH.wav 0.55"), 1);

  // "alert" has four frames at 10 per second; 0.5 s later the fade starts.
  int frames = 0;
  for (; frames < 600 && AIManager::Instance().paused; ++frames) AfterInput();
  EXPECT_FALSE(AIManager::Instance().paused);
  // Four frames at 10 per second, the wait and a fade of one second make 1.9 s, about 114 frames,
  // well below the loop's limit of 600.
  EXPECT_NEAR(frames * kDt, 0.4f + 0.5f + 1.0f, 0.1f);
  EXPECT_FLOAT_EQ(move->ambushSprite->alpha, 0.0f);
  EXPECT_EQ(aiEvents, (std::vector<bool>{false, true}));
  // With the start index back at zero, physics begins at its first list again.
  EXPECT_EQ(PhysicsManager::Instance().startIndex, 0u);
}

TEST_F(PlayerMoveTest, OnlyPlatformsAmongTheCollidingObjectsCountAsGround) {
  GameObject* platform = GameObjectFactory::Instance().CreatePrefab("prefab/platform.json");
  ASSERT_NE(platform, nullptr);
  move->grounded = false;
  move->state = MOVE_AIR;
  // The bottom contact is set for both calls, so the kind of object alone decides whether it
  // counts as ground.
  box->contactSides = SIDE_BOTTOM;
  move->OnPlatformContact(player);  // another object, not a platform
  EXPECT_FALSE(move->touching);
  EXPECT_FALSE(move->grounded);
  move->OnPlatformContact(platform);
  EXPECT_TRUE(move->touching);
  EXPECT_TRUE(move->grounded);
  EXPECT_EQ(move->state, MOVE_IDLE);

  // A tile landing after death sets no idle state; a platform's still does.
  move->state = MOVE_AIR;
  Global::playerDead = true;
  move->OnTileContact();
  EXPECT_EQ(move->state, MOVE_AIR);
  move->OnPlatformContact(platform);
  EXPECT_EQ(move->state, MOVE_IDLE);
}

TEST_F(PlayerMoveTest, TheTileBitComesBackUnlessAPlatformCarriesTheHeroine) {
  // 16 leaves out the tile bit, whose value is 2. The first frame finds onPlatform set, keeps the
  // mask and clears the flag; the second finds it clear and restores the bit: 16 + 2 = 18. A
  // platform must therefore set the flag anew in every frame it carries her.
  collider->collideMask = 16;
  move->onPlatform = true;
  Frame();
  EXPECT_EQ(collider->collideMask, 16u);
  EXPECT_FALSE(move->onPlatform);
  Frame();
  EXPECT_EQ(collider->collideMask, 18u);
}

TEST_F(PlayerMoveTest, ContactsArriveThroughTheObjectsEventsAndMessages) {
  move->touching = false;
  box->contactSides = SIDE_BOTTOM;
  move->grounded = false;
  player->PostEvent(EVENT_TILE_CONTACT, false);
  // The event posted above waits in the object's queue until this call, so the contact flags
  // change only here.
  player->ProcessEvents();
  EXPECT_TRUE(move->touching);
  EXPECT_TRUE(move->grounded);
}

}  // namespace
