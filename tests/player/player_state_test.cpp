/*
 * Tests the controller that decides, frame by frame, whether the mouse and keys reach the player's
 * movement, stroke and focus, or whether a walk-in, revive or sigh has taken control away.
 * ControlFrame runs its update in the input step of a world frame, with a ground contact unless
 * told otherwise, and the tests then read its input state, the sprites' visibility and the latched
 * keys. A latched key is a press already taken, which does nothing more while it is held. The
 * controller is made on the first call of Controller(), so global settings that its construction
 * reads must be set before that.
 */
#include <memory>

#include "engine/InputState.h"
#include "gameplay/PlayerPossessBehaviour.h"
#include "gameplay/PlayerSlashBehaviour.h"
#include "gameplay/PlayerSlowTimeBehaviour.h"
#include "gameplay/PlayerState.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowMessage.h"
#include "tests/player/PlayerTestWorld.h"

namespace {

// The plain player here has no slash behaviour, so these tests follow the controller's input state
// alone; the strokes themselves are left to the armed fixture further down.
class PlayerStateTest : public PlayerTestWorld {
 protected:
  void SetUp() override {
    PlayerTestWorld::SetUp();
    ASSERT_NE(MakePlayer(), nullptr);
    stats->energy = 100;
  }
  void TearDown() override {
    // The controller goes before the world is taken down, because it points to the player and
    // listens to the camera.
    controller.reset();
    PlayerTestWorld::TearDown();
  }

  // Made on first use and not in SetUp, so a test can set the editor or cursor flag first. Later
  // calls return the same controller until it is reset.
  PlayerState& Controller() {
    if (!controller) controller = std::make_unique<PlayerState>(player);
    return *controller;
  }
  // A frame with the controller in the input step, as the gameplay state runs it.
  void ControlFrame(bool ground = true) {
    if (ground) Contact(true);
    Global::totalTime += kDt;
    StepWith([this](float dt) { Controller().Update(dt); });
  }
  void ControlFrames(int n, bool ground = true) {
    for (int i = 0; i < n; ++i) ControlFrame(ground);
  }
  // Writes the position only. No window message passes through, so this does not count as the
  // mouse being seen for the first time.
  static void MoveMouse(float x, float y) {
    Keys().mouseX = x;
    Keys().mouseY = y;
  }
  // A start index equal to the number of lists leaves a manager nothing to step. All three
  // managers must be in that state.
  static bool Frozen() {
    return PhysicsManager::Instance().startIndex == PhysicsManager::Instance().ListCount() &&
           TimerManager::Instance().startIndex == TimerManager::Instance().lists.size() &&
           ParticleSystemManager::Instance().startIndex == ParticleSystemManager::Instance().layers.size();
  }
  // Not simply the opposite of Frozen: with a start index somewhere between zero and the end, both
  // are false.
  static bool Thawed() {
    return PhysicsManager::Instance().startIndex == 0 && TimerManager::Instance().startIndex == 0 &&
           ParticleSystemManager::Instance().startIndex == 0;
  }

  std::unique_ptr<PlayerState> controller;
};

TEST_F(PlayerStateTest, InitFindsTheBehavioursAndMakesTheCursorReviveAndSigh) {
  // Shown beforehand, so the check below proves that the controller hides the system cursor.
  Global::osCursorShown = true;
  PlayerState& c = Controller();
  EXPECT_EQ(c.player, player);
  EXPECT_EQ(c.move, move);
  EXPECT_NE(c.possess, nullptr);
  EXPECT_EQ(c.slash, nullptr);  // the fixture carries none
  EXPECT_EQ(c.inputState, PLAYER_INPUT_IDLE);
  EXPECT_FALSE(c.sighRequested);
  ASSERT_NE(c.cursorObject, nullptr);
  ASSERT_NE(c.cursorSprite, nullptr);
  EXPECT_TRUE(c.cursorSprite->afterEffect);
  ASSERT_NE(c.reviveObject, nullptr);
  EXPECT_TRUE(c.reviveObject->GetComponent<AnimationSpriteCom>()->IsFlipped());
  ASSERT_NE(c.sighObject, nullptr);
  EXPECT_FALSE(Global::osCursorShown);
  ASSERT_NE(c.autoWalkTimer, nullptr);
  EXPECT_FLOAT_EQ(c.autoWalkTimer->interval, 1.0f);
  EXPECT_FALSE(c.autoWalkTimer->IsRunning());

  // The end of an ambush reaches the controller through the camera.
  CameraManager::Instance().RequestSigh();
  // The request only sets a flag; the sigh itself begins in a later update, once its conditions
  // hold.
  EXPECT_TRUE(c.sighRequested);
  // Destroying the controller must also end its listening, or the next request would call into an
  // object that is gone.
  controller.reset();
  CameraManager::Instance().RequestSigh();  // nobody listens any more
}

TEST_F(PlayerStateTest, InTheEditorThereIsNoCursorAndUpdateDoesNothing) {
  // Must come before the first Controller(), since the cursor, revive and sigh objects are made
  // there.
  Global::inEditor = true;
  PlayerState& c = Controller();
  EXPECT_EQ(c.cursorObject, nullptr);
  EXPECT_EQ(c.reviveObject, nullptr);
  EXPECT_EQ(c.sighObject, nullptr);
  Press('D');
  ControlFrame();
  EXPECT_EQ(move->state, MOVE_IDLE);
  Global::inEditor = false;
}

TEST_F(PlayerStateTest, TheCursorFollowsTheMouseInTheWorldEvenWhenControlIsOff) {
  PlayerState& c = Controller();
  // The mouse is 100 right of and 100 above the centre at (640, 360). Subtracting the matrix
  // offsets gives 100 + 1000 = 1100 and 100 - 200 = -100. The sword is then drawn 24 right and 24
  // below that point, at (1124, -124).
  Global::camMatrix.m[3] = -1000.0f;
  Global::camMatrix.m[7] = 200.0f;
  MoveMouse(740.0f, 260.0f);  // 100 right of and 100 above the centre
  ControlFrame();
  EXPECT_EQ(c.mouseWorld, Vector2D(1100.0f, -100.0f));
  EXPECT_EQ(c.cursorObject->GetPosition(), Vector2D(1124.0f, -124.0f));
  EXPECT_EQ(c.cursorSprite->GetPlayLabel(), "sword");

  Global::playerDead = true;
  MoveMouse(640.0f, 360.0f);
  ControlFrame();
  // At the centre both mouse offsets are zero, which leaves (1000, -200) and, with the sword's own
  // shift, (1024, -224). The replay check expects the same place, since the cursor must not move
  // there.
  EXPECT_EQ(c.cursorObject->GetPosition(), Vector2D(1024.0f, -224.0f));

  // During a replay nothing runs, not even the cursor.
  Global::playbackState = Global::PLAYBACK_REPLAY;
  MoveMouse(0.0f, 0.0f);
  ControlFrame();
  EXPECT_EQ(c.cursorObject->GetPosition(), Vector2D(1024.0f, -224.0f));
  Global::playbackState = Global::PLAYBACK_OFF;
  Global::camMatrix.m[3] = Global::camMatrix.m[7] = 0.0f;
}

// Before any mouse message the cursor's place is unknown (it reads as the
// window's corner): the sword is hidden, not drawn there. The first message
// shows it at the mouse; after that the controller leaves its visibility to
// those who hide it (the pause, the game-over menu).
TEST_F(PlayerStateTest, TheSwordWaitsHiddenUntilTheMouseIsFirstSeen) {
  PlayerState& c = Controller();
  ControlFrames(3);
  EXPECT_FALSE(c.cursorSprite->visible) << "drawn at the window's corner";

  // The position goes through the message handler this time, which is what marks the mouse as
  // seen. With no camera offset the sword stands at 100 + 24 and 100 - 24.
  Keys().HandleMessage(nullptr, WindowMessageKind::MouseMove, 0, MakeMouseLParam(740, 260));
  ControlFrame();
  EXPECT_TRUE(c.cursorSprite->visible);
  EXPECT_EQ(c.cursorObject->GetPosition(), Vector2D(124.0f, 76.0f));

  c.cursorSprite->visible = false;  // hidden by the pause menu
  ControlFrame();
  EXPECT_FALSE(c.cursorSprite->visible);
}

TEST_F(PlayerStateTest, TheMovementRunsOnlyWithControlAndThePossessBehaviour) {
  Controller();
  Press('D');
  ControlFrame();
  EXPECT_FLOAT_EQ(body->velocity.x, 520.0f);

  // D stays held for the whole test and the speed is set to zero by hand, so a movement update
  // that ran by mistake would show as 520.
  body->velocity.x = 0.0f;
  CameraManager::Instance().inputEnabled = false;
  ControlFrame();
  EXPECT_FLOAT_EQ(body->velocity.x, 0.0f);
  CameraManager::Instance().inputEnabled = true;

  Global::playerDead = true;
  ControlFrame();
  EXPECT_FLOAT_EQ(body->velocity.x, 0.0f);
  Global::playerDead = false;

  controller->possess = nullptr;  // as for a player without one
  ControlFrame();
  EXPECT_FLOAT_EQ(body->velocity.x, 0.0f);
}

TEST_F(PlayerStateTest, TheWalkInMovesRightForASecondWithFootstepsAndNoControl) {
  PlayerState& c = Controller();
  // Hidden first, so the check below shows that the walk-in makes her visible itself.
  player->GetComponent<AnimationSpriteCom>()->visible = false;
  c.StartAutoWalk();
  EXPECT_EQ(c.inputState, PLAYER_INPUT_AUTO_WALKING);
  EXPECT_FLOAT_EQ(body->velocity.x, 520.0f);
  EXPECT_TRUE(sprite->visible);
  EXPECT_EQ(sprite->GetPlayLabel(), "walk");
  EXPECT_TRUE(c.autoWalkTimer->IsRunning());

  Sounds();
  Press(VK::SPACE);
  // Half a second holds one full footstep interval of 0.35 s; a second step is counted if the
  // first comes at once.
  ControlFrames(30);
  EXPECT_EQ(move->state, MOVE_IDLE);  // the key did nothing
  EXPECT_FLOAT_EQ(body->velocity.x, 520.0f);
  const int steps = CountPrefix(Sounds(), "sound Resources/Audio/YORINERUNDIRT_0");
  EXPECT_GE(steps, 1);
  EXPECT_LE(steps, 2);

  // A second call neither restarts the timer nor the animation.
  const float elapsed = c.autoWalkTimer->total;
  // The label serves as a marker: a real restart would play "walk" again and set the timer's total
  // back.
  sprite->Play("idle", false, true);
  c.StartAutoWalk();
  EXPECT_EQ(sprite->GetPlayLabel(), "idle");
  EXPECT_FLOAT_EQ(c.autoWalkTimer->total, elapsed);

  Release(VK::SPACE);
  // Counting goes on from the 30 frames already run. The one-second timer needs about 60, and the
  // expected 61 with two to spare allows for the step in which its end is noticed.
  int frames = 30;
  for (; frames < 120 && c.inputState == PLAYER_INPUT_AUTO_WALKING; ++frames) ControlFrame();
  EXPECT_EQ(c.inputState, PLAYER_INPUT_IDLE);
  EXPECT_NEAR(frames, 61, 2);
  ControlFrame();
  EXPECT_FLOAT_EQ(body->velocity.x, 0.0f);  // the movement takes over
}

TEST_F(PlayerStateTest, TheReviveHidesTheHeroineUntilItsAnimationEnds) {
  PlayerState& c = Controller();
  player->SetPosition(Vector2D(640.0f, 80.0f));
  Sounds();
  c.Revive();
  EXPECT_EQ(c.inputState, PLAYER_INPUT_REVIVING);
  EXPECT_FALSE(sprite->visible);
  auto* revive = c.reviveObject->GetComponent<AnimationSpriteCom>();
  EXPECT_TRUE(revive->visible);
  EXPECT_EQ(revive->GetPlayLabel(), "revive");
  EXPECT_EQ(c.reviveObject->GetPosition(), Vector2D(640.0f, 80.0f));
  EXPECT_EQ(Sounds(), std::vector<std::string>{"sound Resources/Audio/RURERIDIAPPEAR.wav 0.5"});

  Press('D');
  ControlFrames(10);
  EXPECT_FLOAT_EQ(body->velocity.x, 0.0f);
  // D is held throughout, so the speed of 520 in the frame after the revive needs no new press.
  for (int i = 0; i < 60 && c.inputState == PLAYER_INPUT_REVIVING; ++i) ControlFrame();
  EXPECT_EQ(c.inputState, PLAYER_INPUT_IDLE);
  EXPECT_TRUE(sprite->visible);
  EXPECT_FALSE(revive->visible);
  ControlFrame();
  EXPECT_FLOAT_EQ(body->velocity.x, 520.0f);
}

TEST_F(PlayerStateTest, TheSighWaitsForGroundAndTheEndOfADashThenFreezesTheWorld) {
  PlayerState& c = Controller();
  player->SetPosition(Vector2D(300.0f, 10.0f));
  c.sighRequested = true;
  ControlFrame(false);  // no contact since the last movement update
  EXPECT_EQ(c.inputState, PLAYER_INPUT_IDLE);
  move->state = MOVE_DASH;
  move->touching = true;
  // The update is called directly with the contact set by hand, so the dash alone holds the sigh
  // back. The request stays pending meanwhile and is cleared only when the sigh begins.
  c.Update(kDt);
  EXPECT_EQ(c.inputState, PLAYER_INPUT_IDLE);
  move->state = MOVE_IDLE;
  AfterInput();

  // Given a speed in both directions, so the zero below shows that the sigh stops her.
  body->velocity = Vector2D(100.0f, -50.0f);
  Sounds();
  ControlFrame();
  EXPECT_EQ(c.inputState, PLAYER_INPUT_SIGHING);
  EXPECT_FALSE(c.sighRequested);
  EXPECT_FALSE(sprite->visible);
  EXPECT_EQ(body->velocity, Vector2D(0.0f, 0.0f));
  auto* sigh = c.sighObject->GetComponent<AnimationSpriteCom>();
  EXPECT_TRUE(sigh->visible);
  EXPECT_EQ(sigh->GetPlayLabel(), "idle");
  EXPECT_EQ(sigh->IsFlipped(), sprite->IsFlipped());
  EXPECT_EQ(c.sighObject->GetPosition(), Vector2D(300.0f, 10.0f));
  // The folder names are in lower case here, unlike in the other sounds, and the comparison is
  // exact.
  EXPECT_EQ(CountPrefix(Sounds(), "sound resources/audio/SLASHSIGH.wav 0.8"), 1);
  EXPECT_TRUE(Frozen());

  // The sigh's animation has to run on while physics, timers and particles stand still, because
  // its end is what thaws them and gives control back.
  for (int i = 0; i < 60 && c.inputState == PLAYER_INPUT_SIGHING; ++i) ControlFrame();
  EXPECT_EQ(c.inputState, PLAYER_INPUT_IDLE);
  EXPECT_TRUE(Thawed());
  EXPECT_TRUE(sprite->visible);
  EXPECT_EQ(sprite->GetPlayLabel(), "idle");
  EXPECT_FALSE(sigh->visible);
}

TEST_F(PlayerStateTest, ALeftPressBeginsAStrokeUnlessTheLetterboxIsClosed) {
  PlayerState& c = Controller();
  Press(1);
  ControlFrame();
  EXPECT_EQ(c.inputState, PLAYER_INPUT_SLASHING);
  ControlFrames(3);
  EXPECT_EQ(c.inputState, PLAYER_INPUT_SLASHING);
  Release(1);
  ControlFrame();
  EXPECT_EQ(c.inputState, PLAYER_INPUT_IDLE);

  // Taken and lost while the letterbox is closed.
  CameraManager::Instance().cinematicActive = true;
  Press(1);
  ControlFrame();
  EXPECT_EQ(c.inputState, PLAYER_INPUT_IDLE);
  CameraManager::Instance().cinematicActive = false;
  // The button is still down when the letterbox opens, but its press was taken while it was
  // closed, so no stroke begins late.
  ControlFrame();
  EXPECT_EQ(c.inputState, PLAYER_INPUT_IDLE);
  EXPECT_EQ(Keys().latched[1], 1);
}

TEST_F(PlayerStateTest, ARightPressWaitsForTheGroundAndIsTakenOnlyWithABottomContact) {
  PlayerState& c = Controller();
  move->grounded = false;
  Press(2);
  ControlFrame(false);
  EXPECT_EQ(Keys().latched[2], 0);  // not asked while airborne
  move->grounded = true;
  // Grounded is true but no side touches, so the press is used up without effect. The update is
  // called directly because a normal ground frame would report a contact.
  box->contactSides = 0;
  c.Update(kDt);
  EXPECT_EQ(Keys().latched[2], 1);  // taken, and nothing happens
  Release(2);
  AfterInput();

  // While a stroke is drawn the right button waits too.
  Press(1);
  ControlFrame();
  Press(2);
  ControlFrame();
  EXPECT_EQ(Keys().latched[2], 0);
  Release(1);
  // The release ends the stroke before the right button is asked in the same update, so the
  // waiting press is taken without a further frame.
  ControlFrame();
  EXPECT_EQ(Keys().latched[2], 1);
}

TEST_F(PlayerStateTest, ALeftReleaseInTheFrameOfTheSighGivesControlBack) {
  PlayerState& c = Controller();
  Press(1);
  ControlFrame();
  ASSERT_EQ(c.inputState, PLAYER_INPUT_SLASHING);
  c.sighRequested = true;
  Release(1);
  ControlFrame();
  EXPECT_EQ(c.inputState, PLAYER_INPUT_IDLE);  // the release came after the sigh began
  EXPECT_FALSE(sprite->visible);                // the sigh still plays
  // The input state is already idle although the sigh still plays, so the loop waits for the
  // sprite to come back instead.
  for (int i = 0; i < 60 && !sprite->visible; ++i) ControlFrame();
  EXPECT_TRUE(sprite->visible);
  EXPECT_TRUE(Thawed());
}

// The player with the slash and focus behaviours (their effect prefabs are
// missing here): the controller's calls reach them.
class ArmedPlayerStateTest : public PlayerStateTest {
 protected:
  // Calls the base world's SetUp and not the parent's, which would make the plain player as well.
  // The inherited TearDown still releases the controller first.
  void SetUp() override {
    PlayerTestWorld::SetUp();
    ASSERT_NE(MakePlayer("prefab/player_armed.json"), nullptr);
    stats->energy = 7;
  }
};

TEST_F(ArmedPlayerStateTest, TheMouseDrivesTheStrokeFromPressToRelease) {
  PlayerState& c = Controller();
  ASSERT_NE(c.slash, nullptr);
  ASSERT_NE(c.slowTime, nullptr);
  Keys().mouseX = 640.0f;
  Keys().mouseY = 360.0f;
  Press(1);
  ControlFrame();
  EXPECT_EQ(c.inputState, PLAYER_INPUT_SLASHING);
  EXPECT_EQ(c.slash->phase, SLASH_PHASE_BEGUN);
  // Moves the mouse 200 to the right while the button is held, so the stroke has a length when it
  // is released.
  Keys().mouseX = 840.0f;
  ControlFrame();
  Release(1);
  ControlFrame();
  EXPECT_EQ(c.inputState, PLAYER_INPUT_IDLE);
  EXPECT_EQ(c.slash->phase, SLASH_PHASE_RELEASED);
}

TEST_F(ArmedPlayerStateTest, AStrokeIsNotBegunWhileTheLetterboxIsClosed) {
  PlayerState& c = Controller();
  CameraManager::Instance().cinematicActive = true;
  Press(1);
  ControlFrame();
  EXPECT_EQ(c.slash->phase, SLASH_PHASE_NONE);
  CameraManager::Instance().cinematicActive = false;
  // Neither holding the button on after the letterbox opens nor releasing it may touch the slash
  // behaviour, since its stroke was never begun.
  ControlFrames(2);
  Release(1);
  ControlFrame();
  EXPECT_EQ(c.slash->phase, SLASH_PHASE_NONE);
}

TEST_F(ArmedPlayerStateTest, ARightPressOnTheGroundAsksForFocusAndCopiesTheBudget) {
  PlayerState& c = Controller();
  // The budget and the stroke limit start out different, 6 and 3, so their being equal afterwards
  // can only come from the copy.
  c.slowTime->focusBudget = 6;
  c.slash->maxFocusSlash = 3;
  Press(2);
  ControlFrame();
  EXPECT_EQ(Keys().latched[2], 1);
  // Whatever focus mode made of the request, its budget is the stroke limit.
  EXPECT_EQ(c.slash->maxFocusSlash, c.slowTime->focusBudget);
}

}  // namespace
