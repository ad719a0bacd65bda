/*
 * Checks the tutorial signs and the emitter that follows the view. Touch stands for the player
 * being at a sign: one touch opens it, repeated touches through Stay hold it open, and frames
 * without a touch let it close. The single sign is followed through its animation labels, sounds
 * and image alpha, the multi sign through which of its pictures is visible. The particle test
 * writes the camera matrix directly and reads back the holder's position.
 */
#include <gtest/gtest.h>

#include "gameplay/LevelParticleControlComponent.h"
#include "gameplay/TutorialMultiSignComponent.h"
#include "gameplay/TutorialSignComponent.h"
#include "render/ConePS.h"
#include "tests/levelobjects/LevelObjectTestWorld.h"

namespace {

class TutorialSignTest : public LevelObjectTestWorld {
 protected:
  void Open(GameObject* sign, GameObject* player) {
    Touch(sign, player);
    Seconds(0.5f);  // "appear" runs out
  }
  // Frames with the player standing at the sign.
  void Stay(GameObject* sign, GameObject* player, float seconds) {
    // The touch comes before the frame, so each update finds a fresh contact and the closing time
    // starts again.
    for (int i = FramesIn(seconds); i > 0; --i) {
      Touch(sign, player);
      Frame();
    }
  }
  static SpriteComponent* Image(const GameObject* sign) {
    return sign->GetComponent<TutorialSignComponent>()->image->GetComponent<SpriteComponent>();
  }
  // Gives -1 when no picture is visible, the index when exactly one is, and 99 when there are
  // more. Two pictures shown at once therefore never pass for a valid index.
  static int Shown(const TutorialMultiSignComponent* multi) {
    int shown = -1;
    for (size_t i = 0; i < multi->pictures.size(); ++i)
      if (multi->pictures[i]->visible) shown = shown < 0 ? static_cast<int>(i) : 99;
    return shown;
  }
};

TEST_F(TutorialSignTest, OpensOnTouchAndClosesAfterTheLastOne) {
  GameObject* sign = Spawn("prefab/tut_sign.json", {400, 100});
  GameObject* player = Spawn("prefab/player.json");
  GameObject* image = sign->GetComponent<TutorialSignComponent>()->image;
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetPosition().x, 400.0f);
  EXPECT_EQ(image->GetPosition().y, 100.0f);
  EXPECT_EQ(Image(sign)->GetTexture(), "Resources/Textures/TutMove.png");
  EXPECT_EQ(Image(sign)->alpha, 0.0f);
  Frame();

  // Only the player opens a sign; the crate's touch leaves it in "idle".
  Touch(sign, Spawn("prefab/crate.json"));
  EXPECT_EQ(Animated(sign)->GetPlayLabel(), "idle");

  Sounds();
  Touch(sign, player);
  EXPECT_EQ(Animated(sign)->GetPlayLabel(), "appear");
  EXPECT_EQ(Sounds(), std::vector<std::string>{"Resources/Audio/RURERIDIAPPEAR.wav 0.5"});
  Seconds(0.5f);
  EXPECT_EQ(Animated(sign)->GetPlayLabel(), "idle2");
  EXPECT_EQ(Image(sign)->alpha, 1.0f);

  Stay(sign, player, 3.0f);  // far longer than "Duration": still open
  EXPECT_EQ(Animated(sign)->GetPlayLabel(), "idle2");
  // Brackets the closing time: two frames short of two seconds without a touch the sign is still
  // open, and the two frames below start it closing.
  Seconds(2.0f - 2 * kDt);
  EXPECT_EQ(Animated(sign)->GetPlayLabel(), "idle2");
  Sounds();
  Frames(2);
  EXPECT_EQ(Animated(sign)->GetPlayLabel(), "appear");
  // Closing uses the same "appear" animation played backwards, so the label alone cannot tell
  // opening from closing.
  EXPECT_FALSE(Animated(sign)->forward);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"Resources/Audio/RURERIDIDISAPPEAR.wav 0.5"});
  Seconds(0.5f);
  EXPECT_EQ(Animated(sign)->GetPlayLabel(), "idle");
  EXPECT_EQ(Image(sign)->alpha, 0.0f);

  // Closed again: the next touch reopens it.
  Touch(sign, player);
  EXPECT_EQ(Animated(sign)->GetPlayLabel(), "appear");
}

TEST_F(TutorialSignTest, MultiSignShowsItsPicturesInTurn) {
  GameObject* sign = Spawn("prefab/tut_multi.json");
  GameObject* player = Spawn("prefab/player.json");
  auto* multi = sign->GetComponent<TutorialMultiSignComponent>();
  ASSERT_EQ(multi->pictures.size(), 3u);
  Frame();

  // Closed: every picture is hidden each frame, whatever was set.
  multi->pictures[1]->visible = true;
  Frame();
  EXPECT_EQ(Shown(multi), -1);

  Open(sign, player);
  const int expected[] = {0, 1, 2, 0};
  // Each round stays two seconds and looks in the middle, so the checks fall 1, 3, 5 and 7 seconds
  // after Open, away from the changes between pictures. The fourth finds picture 0 again, as the
  // turn wraps round.
  for (int shown : expected) {
    Stay(sign, player, 1.0f);
    EXPECT_EQ(Shown(multi), shown);
    EXPECT_EQ(multi->pictures[shown]->alpha, 1.0f);
    Stay(sign, player, 1.0f);
  }
}

TEST_F(TutorialSignTest, LevelParticlesStayAtTheTopOfTheView) {
  GameObject* holder = Spawn("prefab/level_particles.json");
  auto* control = holder->GetComponent<LevelParticleControlComponent>();
  EXPECT_EQ(control->particles, holder->GetComponent<ConePS>());
  const uint32_t height = Global::gameHeight;
  Global::gameHeight = 720;
  Global::camMatrix[3] = -300.0f;
  Global::camMatrix[7] = -50.0f;
  Frame();
  Frame();
  EXPECT_EQ(holder->GetPosition().x, 300.0f);
  // The camera matrix holds the negated view position, so y is 50 plus half the height of 720,
  // which is 410, and x is 300.
  EXPECT_EQ(holder->GetPosition().y, 410.0f);

  AIManager::Instance().Pause();
  Global::camMatrix[3] = -900.0f;
  Frame();
  // While the AI is paused the holder ignores the camera's move to 900; the first frame after
  // Resume catches up in one step.
  EXPECT_EQ(holder->GetPosition().x, 300.0f);
  AIManager::Instance().Resume();
  Frame();
  EXPECT_EQ(holder->GetPosition().x, 900.0f);
  // The height is global and would leak into later tests. With only EXPECT checks above, this line
  // is reached even when one of them fails.
  Global::gameHeight = height;
}

}  // namespace
