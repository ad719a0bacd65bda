// What the shipped levels draw, read back from the frame (in a 1280 x 720
// window, whose view is smaller than the shipped one's but draws in half the
// time): the barricade tentacle and the boss's tentacles rise from behind the
// ground, the boss arena has the sea above its sand, the orb markers lie on
// the sand, and the heroine stands out against the boss.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "ai/AkkorokamuiAI.h"
#include "ai/TentacleAAI.h"
#include "engine/AIManager.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "platform/PlatformWindow.h"
#include "render/CameraManager.h"
#include "render/ComplexSpriteComponent.h"
#include "render/GLRenderSystem.h"
#include "render/Renderer.h"
#include "render/SpriteComponent.h"
#include "tests/support/LiveGame.h"
#include "tests/render/RenderTestSupport.h"

namespace {

constexpr float kFloorY = 96.0f;  // the ground's surface at every level's start and in the boss arena

struct Picture {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

// The pixels where two pictures differ.
struct Changed {
  int x, y;
  const uint8_t* with;
  const uint8_t* without;
};

float Luma(const uint8_t* p) { return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]; }

class ShippedWorldPicture : public testing::Test {
 protected:
  void SetUp() override {
    SetPlatformHeadless(false);
    PinGLDriver();
    game = std::make_unique<LiveGame>(1280, 720);
  }
  void TearDown() override {
    game.reset();
    SetPlatformHeadless(true);
  }

  // The game started in `file` (the copy's first level made that level, to
  // spare loading another), with the heroine in control.
  bool StartIn(const std::string& file) {
    if (file != "prefab/level1_1.json")
      std::filesystem::copy_file(game->data.File(file), game->data.File("prefab/level1_1.json"),
                                 std::filesystem::copy_options::overwrite_existing);
    return game->StartLevel();
  }
  // Another level from its start, with the heroine in control.
  bool GoTo(const std::string& file) {
    LiveGame::Game()->GoToLevel(file);
    game->Frames(3);
    return game->RunUntil([&] { return LiveGame::Game()->levelPath == file && LiveGame::PlayerInControl(); }).met;
  }

  bool Take(Picture& p) {
    Renderer* renderer = Engine::Instance().renderer;
    GLRenderSystem* gl = renderer ? renderer->renderSystem : nullptr;
    if (!gl) return false;
    renderer->Render();
    return gl->ReadBackBuffer(p.rgba, p.w, p.h);
  }

  // The screen row (from the top) and column of a world point in the view.
  int Row(const Picture& p, float worldY) const {
    const float scale = static_cast<float>(p.w) / static_cast<float>(Global::gameWidth);
    return static_cast<int>(std::lround(p.h / 2.0f - (worldY + Global::camMatrix.m[7]) * scale));
  }
  int Col(const Picture& p, float worldX) const {
    const float scale = static_cast<float>(p.w) / static_cast<float>(Global::gameWidth);
    return static_cast<int>(std::lround(p.w / 2.0f + (worldX + Global::camMatrix.m[3]) * scale));
  }

  // What `object` adds to the picture: the frame drawn with it and without
  // it (its sprites see-through), nothing updated between the two.
  std::vector<Changed> DrawnBy(GameObject* object, Picture& with, Picture& without) {
    std::vector<Changed> out;
    if (!Take(with)) return out;
    std::vector<std::pair<SpriteComponent*, float>> saved;
    for (SpriteComponent* s : object->GetSpriteComponents()) {
      saved.emplace_back(s, s->alpha);
      s->alpha = 0.0f;
    }
    const bool ok = Take(without);
    for (auto& [s, a] : saved) s->alpha = a;
    if (!ok) return out;
    for (int y = 0; y < with.h; ++y) {
      for (int x = 0; x < with.w; ++x) {
        const uint8_t *a = with.At(x, y), *b = without.At(x, y);
        if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24) out.push_back({x, y, a, b});
      }
    }
    return out;
  }

  static int LowestRow(const std::vector<Changed>& px) {
    int lowest = -1;
    for (const Changed& c : px) lowest = std::max(lowest, c.y);
    return lowest;
  }

  static GameObject* Find(const std::string& name) { return GameObjectFactory::Instance().FindByName(name); }
  static float CameraX() { return -Global::camMatrix.m[3]; }

  // Puts the heroine at x and lets the camera come to rest on her.
  void StandAt(float x) {
    GameObject* player = LiveGame::Player();
    ASSERT_NE(player, nullptr);
    player->SetPosition(Vector2D(x, kFloorY + 100.0f));
    game->Frames(90);
  }

  std::unique_ptr<LiveGame> game;
};

// Every arena's barricade tentacle, risen and still rising, draws nothing
// below the ground line: it comes up from behind the ground.
TEST_F(ShippedWorldPicture, TheBarricadeTentacleRisesFromBehindTheGroundInEveryLevel) {
  const char* const levels[] = {"prefab/level1_1.json", "prefab/level1_2.json", "prefab/level2_1.json",
                                "prefab/level2_2.json", "prefab/level2_3.json"};
  ASSERT_TRUE(StartIn(levels[0]));
  for (const char* level : levels) {
    SCOPED_TRACE(level);
    if (level != levels[0]) {
      ASSERT_TRUE(GoTo(level));
    }
    GameObject* tentacle = Find("TentacleEmergeSmash");
    ASSERT_NE(tentacle, nullptr);
    auto* sprite = tentacle->GetComponent<ComplexSpriteComponent>();
    ASSERT_NE(sprite, nullptr);
    sprite->PlayAnimation("TENTACLEEMERGE", true);
    game->Frame();
    // The start of every level is flat ground at the floor's height.
    for (float y : {350.0f, 200.0f}) {
      tentacle->SetPosition(Vector2D(CameraX(), y));
      game->Frame();  // a frame's update finds it in view, so it is drawn
      Picture with, without;
      const std::vector<Changed> drawn = DrawnBy(tentacle, with, without);
      if (with.rgba.empty()) GTEST_SKIP() << "no GL on this machine";
      ASSERT_FALSE(drawn.empty()) << "the tentacle is not drawn at y " << y;
      EXPECT_LE(LowestRow(drawn), Row(with, kFloorY) + 2)
          << "at y " << y << " the tentacle is drawn down to row " << LowestRow(drawn)
          << ", the ground's top is row " << Row(with, kFloorY);
    }
  }
}

// The boss arena reads like the seaside it ends. Before the fight the sea
// lies between the sky and the sand she stands on. In the fight the boss's
// tentacles come out of the surf behind the sand (nothing of them below the
// ground line), the orb markers lie on the sand at her feet, and she stands
// out against the boss risen behind her.
TEST_F(ShippedWorldPicture, TheBossArenaHasTheSeaBehindItsSandAndTheFightReads) {
  ASSERT_TRUE(StartIn("prefab/level_boss.json"));
  GameObject* boss = Find("Akkorokamui");
  ASSERT_NE(boss, nullptr);
  auto* ai = boss->GetComponent<AkkorokamuiAI>();
  ASSERT_NE(ai, nullptr);
  StandAt(boss->GetPosition().x - 300.0f);  // short of the boss's touch strip, the arena in view

  {
    SCOPED_TRACE("the sea above the sand");
    Picture p;
    if (!Take(p)) GTEST_SKIP() << "no GL on this machine";
    const int floor = Row(p, kFloorY);
    ASSERT_GT(floor, 0);
    ASSERT_LT(floor + 60, p.h);
    int sea = 0, seaAll = 0, sand = 0, sandAll = 0;
    for (int y = std::max(0, floor - 240); y < floor - 20; y += 4) {
      for (int x = 0; x < p.w; x += 8, ++seaAll) {
        const uint8_t* c = p.At(x, y);
        if (c[2] > c[0] + 25 && c[2] >= c[1] && Luma(c) < 140.0f) ++sea;
      }
    }
    for (int y = floor + 10; y < floor + 60; y += 4) {
      for (int x = 0; x < p.w; x += 8, ++sandAll) {
        const uint8_t* c = p.At(x, y);
        if (c[0] > c[2] + 20) ++sand;
      }
    }
    EXPECT_GT(sea * 2, seaAll) << sea << " of " << seaAll << " pixels above the sand are sea";
    EXPECT_GT(sand * 10, sandAll * 9) << sand << " of " << sandAll << " pixels under the ground line are sand";
  }

  // The boss's AI stands still, so what the test places stays where it is
  // (a frame's update then finds it in view, so it is drawn).
  AIManager::Instance().Pause();
  // The sea's wave layers at the heights they rise to in the fight.
  const float rest[4] = {150.0f, 90.0f, 225.0f, 250.0f};
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(ai->waves[i], nullptr);
    ai->waves[i]->SetPositionY(rest[i]);
    if (ai->waveSprites[i]) ai->waveSprites[i]->visible = true;
  }
  for (GameObject* tentacle : {ai->tentacleA1, ai->tentacleB1}) {
    ASSERT_NE(tentacle, nullptr);
    SCOPED_TRACE(tentacle->name);
    tentacle->SetPosition(Vector2D(CameraX(), static_cast<float>(ai->tentacleEndY)));
    if (TentacleAAI* t = ai->TentacleAI(tentacle)) t->PlayIdle("idleloop");  // as it idles risen
    game->Frame();
    Picture with, without;
    const std::vector<Changed> drawn = DrawnBy(tentacle, with, without);
    int shown = 0;
    for (SpriteComponent* sheet : tentacle->GetSpriteComponents()) shown += sheet->visible ? 1 : 0;
    ASSERT_FALSE(drawn.empty()) << shown << " sheets shown, at " << tentacle->GetPosition().x << ", "
                                << tentacle->GetPosition().y << ", the view at " << CameraX();
    EXPECT_LE(LowestRow(drawn), Row(with, kFloorY) + 2) << "it shows below the ground line";
    tentacle->SetPositionY(static_cast<float>(ai->tentacleStartY));
  }

  {
    SCOPED_TRACE("the orb marker on the sand");
    GameObject* marker = GameObjectFactory::Instance().CreatePrefab("prefab/akkorokamui_aim.json");
    ASSERT_NE(marker, nullptr);
    marker->InitializeComponents();
    marker->SetPosition(Vector2D(CameraX() + 300.0f, 150.0f));  // the height the boss sets its markers at
    game->Frame();
    Picture with, without;
    const std::vector<Changed> drawn = DrawnBy(marker, with, without);
    ASSERT_FALSE(drawn.empty());
    const float scale = static_cast<float>(with.w) / static_cast<float>(Global::gameWidth);
    const int floor = Row(with, kFloorY);
    const auto near = std::count_if(drawn.begin(), drawn.end(), [&](const Changed& c) {
      return std::abs(c.y - floor) <= 40.0f * scale;
    });
    EXPECT_GT(near * 10, static_cast<long>(drawn.size()) * 6)
        << near << " of " << drawn.size() << " marker pixels lie near the ground line (row " << floor << ")";
    marker->SetPositionX(-99999.0f);
  }

  {
    SCOPED_TRACE("the heroine against the boss");
    boss->SetPosition(Vector2D(CameraX(), static_cast<float>(ai->nearTransitEndY)));
    if (ai->bodySprite) ai->bodySprite->PlayAnimation("idle", true);
    // In a jump, over the body where it stands above the surf.
    GameObject* player = LiveGame::Player();
    player->SetPosition(Vector2D(CameraX(), 500.0f));
    game->Frame();
    Picture with, without;
    const std::vector<Changed> drawn = DrawnBy(player, with, without);
    ASSERT_GT(drawn.size(), 1000u);
    // Only where the boss's body is behind her, above the risen surf.
    float sum = 0.0f;
    int n = 0;
    for (const Changed& c : drawn) {
      if (c.y > Row(with, 300.0f) || c.y < Row(with, 700.0f)) continue;
      sum += std::fabs(Luma(c.with) - Luma(c.without));
      ++n;
    }
    ASSERT_GT(n, 500);
    EXPECT_GT(sum / n, 50.0f) << "her lightness differs from the boss's by " << sum / n << " on average";
  }
}

// The arena's floor is the other levels' floor: the heroine starts and the
// first checkpoint stands at the heights they have in the level before it.
TEST(ShippedBossArena, FloorLiesAtTheOtherLevelsHeight) {
  const auto load = [](const std::string& file, rapidjson::Document& doc) {
    std::ifstream in(std::string(KIRIBANE_SOURCE_DIR) + "/game/prefab/" + file);
    std::stringstream ss;
    ss << in.rdbuf();
    doc.Parse(ss.str().c_str());
    return !doc.HasParseError() && doc.IsObject();
  };
  const auto heights = [](const rapidjson::Document& doc, float& player, float& checkpoint) {
    for (const auto& o : doc["objects"].GetArray()) {
      if (std::string(o["Src"].GetString()) == "prefab/player.json") player = o["Position"][1].GetFloat();
    }
    checkpoint = doc["Checkpoint"][0]["Position"][1].GetFloat();
  };
  rapidjson::Document boss, before;
  ASSERT_TRUE(load("level_boss.json", boss));
  ASSERT_TRUE(load("level2_3.json", before));
  float bossPlayer = 0, bossCheckpoint = 0, player = 0, checkpoint = 0;
  heights(boss, bossPlayer, bossCheckpoint);
  heights(before, player, checkpoint);
  EXPECT_EQ(bossPlayer, player);
  EXPECT_EQ(bossCheckpoint, checkpoint);
}

}  // namespace
