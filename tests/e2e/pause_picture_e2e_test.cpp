#include <string>
#include <vector>

#include "gameplay/TutorialSignComponent.h"
#include "menus/PauseState.h"
#include "render/Renderer.h"
#include "render/SpriteComponent.h"
#include "tests/support/LiveGame.h"
#include "tests/render/RenderTestSupport.h"

namespace {

PauseState* Pause() {
  auto& stack = StateManager::Instance().subStates;
  return stack.empty() ? nullptr : dynamic_cast<PauseState*>(stack.back());
}

// The lesson card of the first sign of the level.
SpriteComponent* LessonCard() {
  for (const auto* objects : GameObjectFactory::Instance().objectLists) {
    for (GameObject* object : *objects) {
      auto* sign = object->GetComponent<TutorialSignComponent>();
      if (sign && sign->image) return sign->image->GetComponent<SpriteComponent>();
    }
  }
  return nullptr;
}

bool ReadFrame(std::vector<uint8_t>& rgba) {
  GLRenderSystem* gl = Engine::Instance().renderer ? Engine::Instance().renderer->renderSystem : nullptr;
  int w = 0, h = 0;
  Engine::Instance().renderer->Render();
  return gl && gl->ReadBackBuffer(rgba, w, h);
}

int DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int differing = 0;
  for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
    if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++differing;
  }
  return differing;
}

// 1-1, paused at the open tutorial sign with a confirmation open (a half
// size window, for time; the card is hidden at any size): the sign's lesson card, which the panels half cover,
// draws nothing (the frame is the same with the card taken away), and it is
// back once the game goes on.
TEST(PausePicture, AnOpenLessonCardIsHiddenBehindThePauseMenu) {
  SetPlatformHeadless(false);
  PinGLDriver();
  struct Headless {
    ~Headless() { SetPlatformHeadless(true); }
  } restore;
  LiveGame game(960, 540);
  ASSERT_TRUE(game.StartLevel());
  ASSERT_EQ(LiveGame::Game()->levelName, "level1_1");
  SpriteComponent* card = LessonCard();
  ASSERT_NE(card, nullptr) << "1-1 has no tutorial sign";

  game.Send("down D");  // to the sign
  const bool open = game.RunUntil([&] { return card->visible && card->alpha >= 1.0f; }, 600).met;
  game.Send("up D");
  ASSERT_TRUE(open) << "the sign did not open";
  game.Frames(10);
  std::vector<uint8_t> playing;
  if (!ReadFrame(playing)) GTEST_SKIP() << "no GL on this machine";

  game.Tap("ESCAPE");
  ASSERT_TRUE(game.RunUntil([] { return Pause() && Pause()->currentPhase->phase == MenuPhase::RUN; }, 200));
  game.Tap("D");  // Restart
  game.Tap("RETURN");
  PauseState* pause = Pause();
  ASSERT_TRUE(game.RunUntil([&] { return pause->currentPanel && pause->currentPanel->phase == MenuPhase::RUN; }, 200));

  std::vector<uint8_t> paused, withoutCard;
  ASSERT_TRUE(ReadFrame(paused));
  const float alpha = card->alpha;
  card->alpha = 0.0f;
  ASSERT_TRUE(ReadFrame(withoutCard));
  card->alpha = alpha;
  EXPECT_EQ(DifferingPixels(paused, withoutCard), 0) << "the lesson card shows around the confirmation";

  game.Tap("RETURN");  // No
  ASSERT_TRUE(game.RunUntil([&] { return !pause->currentPanel; }, 200));
  game.Tap("ESCAPE");
  ASSERT_TRUE(game.RunUntil([] { return !LiveGame::Paused(); }, 200));
  EXPECT_TRUE(card->visible) << "the card stays hidden after the pause";
  EXPECT_FLOAT_EQ(card->alpha, alpha);
  game.Frame();
  std::vector<uint8_t> resumed;
  ASSERT_TRUE(ReadFrame(resumed));
  card->alpha = 0.0f;
  ASSERT_TRUE(ReadFrame(withoutCard));
  card->alpha = alpha;
  EXPECT_GT(DifferingPixels(resumed, withoutCard), 500) << "the card is not drawn after the pause";
}

}  // namespace
