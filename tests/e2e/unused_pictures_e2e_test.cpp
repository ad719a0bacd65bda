// Which of the shipped game's pictures keep their storage while they are out
// of use: the pause menu's small pictures go once the pause is long over and
// are ready again on the next pause's frames, while the doors, parked beside
// the view, stay for the level's end; a tree left well behind the view goes
// though its owner is still near, and is decoded ahead as it comes back; a
// won level's pictures go soon after the doors close over it, while its
// score board shows; big pictures drawn again on one frame decode one at a
// time.
#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/TransformComponent.h"
#include "flow/ScoreManager.h"
#include "menus/PauseState.h"
#include "render/FrameBuilder.h"
#include "render/GLRenderSystem.h"
#include "render/Renderer.h"
#include "render/SpriteComponent.h"
#include "render/SpriteRegistry.h"
#include "render/Texture.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/LiveGame.h"

namespace {

GLRenderSystem* GL() {
  Renderer* renderer = Engine::Instance().renderer;
  return renderer ? renderer->renderSystem : nullptr;
}

const Texture* Picture(const std::string& file) {
  const auto& textures = SpriteRegistry::Instance().textures;
  const auto it = textures.find(file);
  return it == textures.end() ? nullptr : it->second;
}

bool Ready(const Texture* t) { return t && t->Resident() && t->GLName(); }

// The loaded pictures the last frame showed (in the view, not hidden under a
// cover), how many of those matching `blankIf` have no storage (drew blank),
// and every picture its plan draws, hidden or parked beside the view too.
struct InView {
  std::set<const Texture*> pictures;
  std::set<const Texture*> drawn;
  int blank = 0;
};

InView PicturesInView(const GLRenderSystem& gl, const std::string& blankIf = "") {
  InView v;
  for (const DrawCommand& c : gl.plan.commands) {
    if (!c.texture || c.texture->Source().empty()) continue;
    v.drawn.insert(c.texture);
    if (!gl.CommandOnScreen(c) || !c.texture->OnScreen() || !v.pictures.insert(c.texture).second) continue;
    if (!Ready(c.texture) && c.texture->Source().find(blankIf) != std::string::npos) ++v.blank;
  }
  return v;
}

PauseState* Pause() {
  auto& stack = StateManager::Instance().subStates;
  return stack.empty() ? nullptr : dynamic_cast<PauseState*>(stack.back());
}

class UnusedPictures : public ::testing::Test {
 protected:
  void Start(uint32_t w, uint32_t h) {
    SetPlatformHeadless(false);
    PinGLDriver();
    live = std::make_unique<LiveGame>(w, h, LiveGame::Start::Gameplay);
    if (!GL() || !GL()->HasGL()) GTEST_SKIP() << "no GL on this machine";
    ASSERT_TRUE(live->RunUntil(LiveGame::PlayerInControl).met);
  }
  void TearDown() override {
    live.reset();
    SetPlatformHeadless(true);
  }
  // Opens the pause menu; every frame until it runs draws no picture blank.
  void OpenPause() {
    live->Tap("ESCAPE");
    int blank = 0;
    const bool open = live->RunUntil([&] {
      blank += PicturesInView(*GL()).blank;
      return Pause() && Pause()->currentPhase->phase == MenuPhase::RUN;
    }, 200).met;
    ASSERT_TRUE(open);
    EXPECT_EQ(blank, 0) << "a pause picture drew blank";
  }
  void ClosePause() {
    live->Tap("ESCAPE");
    ASSERT_TRUE(live->RunUntil([] { return !LiveGame::Paused(); }, 200).met);
    live->Frames(2);
  }
  std::unique_ptr<LiveGame> live;
};

TEST_F(UnusedPictures, SmallPausePicturesGoLongAfterThePauseAndAreReadyForTheNextWhileTheDoorsStay) {
  Start(640, 360);
  if (HasFatalFailure() || IsSkipped()) return;
  OpenPause();
  const std::set<const Texture*> paused = PicturesInView(*GL()).pictures;
  ClosePause();
  const std::set<const Texture*> playing = PicturesInView(*GL()).drawn;
  std::set<const Texture*> pauseOnly;
  for (const Texture* t : paused) {
    if (!playing.count(t) && t->StoredBytes() < GLRenderSystem::kLetGoBytes) pauseOnly.insert(t);
  }
  ASSERT_GE(pauseOnly.size(), 3u) << "the pause menu's buttons";

  live->Frames(static_cast<int>(GLRenderSystem::kLongUnusedFrames) - 10);
  for (const Texture* t : pauseOnly) EXPECT_TRUE(Ready(t)) << t->Source() << " went before its while";
  live->Frames(20);
  for (const Texture* t : pauseOnly) EXPECT_FALSE(t->Resident()) << t->Source() << " kept long after the pause";
  for (const char* door : {"Resources/Textures/UI/DoorLeft.png", "Resources/Textures/UI/DoorRight.png"})
    EXPECT_TRUE(Ready(Picture(door))) << door << ", parked for the level's end, went";

  OpenPause();
  for (const Texture* t : pauseOnly) EXPECT_TRUE(Ready(t)) << t->Source();
  ClosePause();
}

// The shipped tree, in a wide enough window that its picture is kept at full
// size (over the size below which pictures stay).
TEST_F(UnusedPictures, ATreeLeftFarBehindGoesWhileItsOwnerIsNearAndIsDecodedAheadAsItComesBack) {
  Start(1280, 720);
  if (HasFatalFailure() || IsSkipped()) return;
  // The level's trees share one picture: all of them are moved together.
  std::vector<GameObject*> trees;
  for (const auto* objects : GameObjectFactory::Instance().objectLists) {
    for (GameObject* object : *objects) {
      if (object->name == "Tree" && object->GetSpriteComponents().size() == 1) trees.push_back(object);
    }
  }
  ASSERT_FALSE(trees.empty()) << "1-1 has no tree";
  GameObject* tree = trees.front();
  SpriteComponent* sprite = tree->GetSpriteComponents()[0];
  for (GameObject* other : trees) {
    ASSERT_NE(other->GetComponent<TransformComponent>(), nullptr);
    ASSERT_EQ(other->GetSpriteComponents()[0]->texture, sprite->texture);
  }
  // Placed `screens` view widths right of the view's centre, at its height.
  const auto place = [&](float screens) {
    const ViewRect view = ViewRect::FromGlobals();
    for (GameObject* other : trees) {
      TransformComponent* at = other->GetComponent<TransformComponent>();
      at->position.x = -view.camX + screens * 2.0f * view.halfW;
      at->position.y = -view.camY;
      at->UpdateMatrix();
    }
  };
  place(0.0f);
  live->Frames(2);
  ASSERT_TRUE(Ready(sprite->texture));
  ASSERT_GE(sprite->texture->StoredBytes(), GLRenderSystem::kLetGoBytes);

  struct Case {
    const char* what;
    float screens;  // from the view's centre
    bool kept;
  };
  const Case cases[] = {
      {"just out of the view", 0.9f, true},
      {"a screen and a half away", 1.6f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    place(0.0f);
    live->Frames(2);
    for (int i = 0; i < static_cast<int>(GLRenderSystem::kUnusedFrames) + 5; ++i) {
      place(c.screens);
      live->Frame();
    }
    EXPECT_EQ(tree->activity, 1) << "its owner is near the view";
    EXPECT_EQ(Ready(sprite->texture), c.kept);
  }

  // Back just out of the view: decoded ahead, then drawn on its first frame in it.
  for (int i = 0; i < 30; ++i) {
    place(0.9f);
    live->Frame();
  }
  ASSERT_TRUE(Ready(sprite->texture) || GL()->PicturesHeld() > 0) << "not decoded ahead";
  // The workers may be slow on a busy machine: the picture must be kept
  // decoding out of view until it is done, however long that takes.
  for (int i = 0; i < 2000 && !Ready(sprite->texture) && !GL()->DecodeDone(sprite->texture); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    place(0.9f);
    live->Frame();
  }
  ASSERT_TRUE(Ready(sprite->texture) || GL()->DecodeDone(sprite->texture)) << "its decoding out of view was dropped";
  place(0.0f);
  live->Frame();
  EXPECT_TRUE(Ready(sprite->texture));
  EXPECT_EQ(PicturesInView(*GL()).blank, 0);
}

TEST_F(UnusedPictures, AWonLevelsPicturesGoSoonAfterTheDoorsCloseOverItAndTheBoardDrawsWhole) {
  Start(640, 360);
  if (HasFatalFailure() || IsSkipped()) return;
  std::set<const Texture*> scenery;
  for (const Texture* t : PicturesInView(*GL()).pictures) {
    if (t->Source().find("/Forest/") != std::string::npos) scenery.insert(t);
  }
  ASSERT_GE(scenery.size(), 2u);
  for (const Texture* t : scenery) ASSERT_TRUE(Ready(t)) << t->Source();

  ScoreManager& score = ScoreManager::Instance();
  live->Tap("O");  // the level won
  int blank = 0;
  ASSERT_TRUE(live->RunUntil([&] {
    blank += PicturesInView(*GL(), "/UI/").blank;
    return score.step == SCORE_COUNT_UP;
  }, 600).met);
  // Within a second of the board coming in, it still showing.
  live->Frames(60);
  ASSERT_EQ(LiveGame::Game()->levelName, "level1_1");
  ASSERT_GE(score.step, SCORE_COUNT_UP);
  ASSERT_LE(score.step, SCORE_BOARD_OUT);
  for (const Texture* t : scenery) EXPECT_FALSE(t->Resident()) << t->Source() << " kept under the closed doors";
  EXPECT_EQ(blank + PicturesInView(*GL(), "/UI/").blank, 0) << "the doors or the board drew blank";
}

// The boss level, the one with the largest pictures, started behind its
// doors: the pictures decoded ahead and not yet uploaded stay within a bound
// (one more may start just under it) rather than the whole level's at once,
// and everything the level shows is ready as the doors open.
TEST_F(UnusedPictures, ALevelStartHoldsABoundedPartOfItsPicturesDecodedAndIsReadyWhenTheDoorsOpen) {
  Start(1280, 720);
  if (HasFatalFailure() || IsSkipped()) return;
  LiveGame::Game()->GoToLevel("prefab/level_boss.json");
  ScoreManager& score = ScoreManager::Instance();
  size_t most = 0;
  int blank = 0;
  live->beforeFrame = [&] { most = std::max(most, GL()->DecodingBytes()); };
  const bool open = live->RunUntil([&] {
    most = std::max(most, GL()->DecodingBytes());
    if (LiveGame::Game()->levelPath != "prefab/level_boss.json" || score.step == SCORE_DOORS_CLOSE) return false;
    blank += PicturesInView(*GL()).blank;  // from the doors' opening on
    return score.step == SCORE_IDLE;
  }, 900).met;
  live->beforeFrame = nullptr;
  ASSERT_TRUE(open) << LiveGame::Game()->levelName << " step " << score.step;
  size_t largest = 0;
  for (const auto& [file, t] : SpriteRegistry::Instance().textures) {
    if (t) largest = std::max(largest, static_cast<size_t>(t->Width()) * static_cast<size_t>(t->Height()) * 4);
  }
  EXPECT_LE(most, std::max(GLRenderSystem::kPrepareDecodeBytes, GLRenderSystem::kLookupDecodeBytes) + 2 * largest);
  EXPECT_EQ(blank, 0) << "a picture drew blank";
  const Texture* idle = Picture("Resources/Textures/Boss/MiniTentacleAIdleSS.png");
  ASSERT_NE(idle, nullptr);
  EXPECT_TRUE(Ready(idle)) << "the small tentacles wait for their picture";
}

// 1-1's big pictures, let go together and drawn again on one frame (as the
// boss's sheets come back at a phase change): they decode one after another,
// each uploaded before the next starts, and all draw on that frame.
TEST_F(UnusedPictures, BigPicturesDrawnAgainOnOneFrameDecodeOneAtATimeAndNoneDrawsBlank) {
  Start(1280, 720);
  if (HasFatalFailure() || IsSkipped()) return;
  live->Frames(2);
  std::vector<Texture*> big;
  for (const Texture* t : PicturesInView(*GL()).pictures) {
    if (Ready(t) && t->StoredBytes() >= GLRenderSystem::kLetGoBytes) big.push_back(const_cast<Texture*>(t));
  }
  ASSERT_GE(big.size(), 2u) << "1-1 shows fewer than two big pictures";
  for (Texture* t : big) GL()->EvictTexture(t);
  GL()->TakePictureWork();
  live->Frame();
  const GLRenderSystem::PictureWork work = GL()->TakePictureWork();
  EXPECT_EQ(work.bigDrawnHeld, 1) << "big pictures decoded side by side";
  EXPECT_GE(work.uploads, static_cast<int>(big.size()));
  for (const Texture* t : big) EXPECT_TRUE(Ready(t)) << t->Source();
  EXPECT_EQ(PicturesInView(*GL()).blank, 0);
}

}  // namespace
