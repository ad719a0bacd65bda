/*
 * Plays sprite-sheet animations from JSON text and checks which cell is on show after each time
 * step. Load turns the text into a component, Play picks an animation with a restart flag and a
 * forward flag, Update moves the clock, and Cell turns the resulting texture offset back into a
 * cell number the tests can compare. Play alone does not change the picture, so a test must call
 * Update before it reads a cell. Further tests cover the frame list by itself and the sheets in
 * the shipped data folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/Logger.h"
#include "render/AnimationSpriteCom.h"
#include "render/FrameList.h"
#include "tests/support/TestPaths.h"

namespace {

// Counts error lines while alive.
class ErrorLog {
 public:
  ErrorLog() {
    sink.levelMask = LOG_ERROR;
    // The members' order matters: sink is declared after dir, so it is destroyed first and its
    // file is closed before the folder object goes.
    sink.file.open(dir.File("log.txt"));
    Logger::Instance().AddSink(&sink);
  }
  // The logger was given a pointer to sink, which dies with this object, so the pointer must be
  // taken out here. This empties the whole sink list, including sinks added by others, so two
  // ErrorLogs must not overlap.
  ~ErrorLog() { Logger::Instance().sinks.clear(); }
  std::string Text() {
    // Lines still in the stream's buffer are not yet in the file, and the second stream below
    // would miss them.
    sink.file.flush();
    std::ifstream in(dir.File("log.txt"));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  int Count(const std::string& what) {
    const std::string t = Text();
    int n = 0;
    // Counts occurrences of the text, not lines: a line that holds it twice adds 2.
    for (size_t p = t.find(what); p != std::string::npos; p = t.find(what, p + 1)) ++n;
    return n;
  }

 private:
  TempDir dir;
  LogSink sink;
};

// A sheet of 4 x 2 cells read from prefab data.
std::unique_ptr<AnimationSpriteCom> Load(const std::string& json) {
  rapidjson::Document doc;
  doc.Parse(json.c_str());
  // ASSERT_ macros return without a value and so cannot be used in a function that returns a
  // pointer. A parse error is recorded as a failure, but the function goes on.
  EXPECT_FALSE(doc.HasParseError());
  auto sprite = std::make_unique<AnimationSpriteCom>();
  // Set by hand because some records below have no "ComponentName", and the zero-grid test
  // searches the log for this text.
  sprite->name = "AnimationSpriteComponent";
  int index = 0;
  sprite->Deserialize(doc, index);
  return sprite;
}

// RowCol gives 4 columns and then 2 rows, so cells 0 to 3 are the upper row and 4 to 7 the lower
// one. "walk" and "attack" share their cells and differ only in Loop.
const char* kSheet = R"([{"ComponentName": "AnimationSpriteComponent", "UVDim": [1, 1], "RowCol": [4, 2],
  "PlayLabel": "idle", "Animations": [
    {"Name": "idle", "Start": 0, "End": 1, "FPS": 10, "Loop": true},
    {"Name": "walk", "Start": 4, "End": 7, "FPS": 10, "Loop": true},
    {"Name": "attack", "Start": 4, "End": 7, "FPS": 10, "Loop": false},
    {"Name": "pair", "Start": 2, "End": 3, "FPS": 10, "Loop": false}]}])";

// Undoes the offset calculation. For offset (0.25, 0.5) and cell size (0.25, 0.5) there are 4
// columns, and 1 + 4 * 1 gives cell 5. The 0.001 keeps a quotient just below a whole number from
// losing a column when cut, and the 0.5 rounds to the nearest cell.
int Cell(const AnimationSpriteCom& s) {
  const Vector2D uv = s.GetConstBuf(), size = s.GetUVDim();
  const int columns = static_cast<int>(1.0f / size.x + 0.001f);
  return static_cast<int>(uv.x / size.x + 0.5f) + columns * static_cast<int>(uv.y / size.y + 0.5f);
}

TEST(AnimationSprite, FrameSequences) {
  struct Case {
    const char* name;
    bool forward;
    std::vector<int> cells;  // after each update of 0.05 s, frame time 0.1 s
    bool playingAtEnd;
  };
  const Case cases[] = {
      {"attack", true, {4, 5, 5, 6, 6, 7, 7, 7, 7}, false},
      {"walk", true, {4, 5, 5, 6, 6, 7, 7, 4, 4, 5}, true},
      {"attack", false, {7, 6, 6, 5, 5, 4, 4, 4, 4}, false},
      {"walk", false, {7, 6, 6, 5, 5, 4, 4, 7, 7, 6}, true},
  };
  for (const Case& c : cases) {
    auto s = Load(kSheet);
    int ends = 0;
    // Every record gets the counter, so an end reported by the wrong animation would be counted
    // too.
    for (Animation& a : s->animations) a.onEnd = [&ends] { ++ends; };
    s->Play(c.name, false, c.forward);
    std::vector<int> seen;
    for (size_t i = 0; i < c.cells.size(); ++i) {
      s->Update(0.05f);
      seen.push_back(Cell(*s));
    }
    EXPECT_EQ(seen, c.cells) << c.name << (c.forward ? " forward" : " backward");
    EXPECT_EQ(s->isPlaying, c.playingAtEnd) << c.name;
    EXPECT_EQ(ends, c.playingAtEnd ? 0 : 1) << c.name;  // once, and never for a loop
  }
}

TEST(AnimationSprite, EndCallbackMayPlayTheNextAnimation) {
  auto s = Load(kSheet);
  // "pair" lasts 0.2 s, so the second update ends it and this runs inside that Update. Whatever
  // Update does after the callback must not clear the state Play has just set, or "walk" would
  // stop at once.
  s->FindAnimation("pair")->onEnd = [&] { s->Play("walk", false, true); };
  s->Play("pair", false, true);
  for (int i = 0; i < 4; ++i) s->Update(0.1f);
  EXPECT_EQ(s->GetCurrentAnimationName(), "walk");
  EXPECT_TRUE(s->isPlaying);
  EXPECT_EQ(s->GetPlayLabel(), "walk");
}

TEST(AnimationSprite, PlayIsIdempotentUntilRestartOrAnotherDirection) {
  auto s = Load(kSheet);
  s->Play("walk", false, true);
  for (int i = 0; i < 3; ++i) {
    s->Update(0.1f);
    s->Play("walk", false, true);
  }
  EXPECT_EQ(Cell(*s), 7);  // never restarted: 4 and 5 in the first update, then 6, 7
  s->Play("walk", true, true);
  EXPECT_EQ(Cell(*s), 7);  // the picture changes at the next update
  s->Update(0.01f);
  EXPECT_EQ(Cell(*s), 4);

  s->Play("attack", false, true);
  // Four frames of 0.1 s are over after 0.4 s, so 0.6 s is well past the end.
  for (int i = 0; i < 6; ++i) s->Update(0.1f);
  ASSERT_FALSE(s->isPlaying);
  s->Play("attack", false, true);
  EXPECT_FALSE(s->isPlaying);  // a finished animation needs restart
  // Only the direction differs from the finished run, and that is enough to start it again without
  // the restart flag.
  s->Play("attack", false, false);
  EXPECT_TRUE(s->isPlaying);
  s->Play("attack", true, false);
  s->Update(0.01f);
  EXPECT_EQ(Cell(*s), 7);
}

TEST(AnimationSprite, UnknownNameLogsAndLeavesTheAnimationPlaying) {
  auto s = Load(kSheet);
  s->Play("walk", false, true);
  s->Update(0.1f);
  ErrorLog log;
  s->Play("fly", false, true);
  s->Play("fly", false, true);
  EXPECT_EQ(log.Count("Animation fly not found!"), 2);
  EXPECT_EQ(s->GetCurrentAnimationName(), "walk");
  EXPECT_EQ(s->GetPlayLabel(), "walk");
  s->Update(0.1f);
  EXPECT_EQ(Cell(*s), 6);
}

TEST(AnimationSprite, GridCellsAndColumnCount) {
  auto s = Load(kSheet);
  EXPECT_FLOAT_EQ(s->GetUVDim().x, 0.25f);
  EXPECT_FLOAT_EQ(s->GetUVDim().y, 0.5f);
  EXPECT_EQ(s->GetCurrentAnimationName(), "idle");  // from "PlayLabel"
  s->Play("walk", false, true);
  s->Update(0.1f);  // cell 5
  EXPECT_FLOAT_EQ(s->GetConstBuf().x, 0.25f);
  EXPECT_FLOAT_EQ(s->GetConstBuf().y, 0.5f);

  // Seven columns have no exact float width, so a column count derived by division could be cut to
  // 6. At 1 FPS the two half-second updates reach 1 s, where cell 6 follows cell 5.
  auto seven = Load(R"([{"UVDim": [1, 1], "RowCol": [7, 1], "PlayLabel": "all",
    "Animations": [{"Name": "all", "Start": 5, "End": 6, "FPS": 1, "Loop": true}]}])");
  seven->Update(0.5f);
  EXPECT_FLOAT_EQ(seven->GetConstBuf().x, 5.0f / 7.0f);  // 7 columns, not 6
  seven->Update(0.5f);
  EXPECT_FLOAT_EQ(seven->GetConstBuf().x, 6.0f / 7.0f);
  EXPECT_FLOAT_EQ(seven->GetConstBuf().y, 0.0f);
}

TEST(AnimationSprite, ZeroGridOrSheetIsReportedAndTakenAsOneCell) {
  struct Case {
    const char* json;
    float cellU, cellV;
  };
  // A grid of 0 by 0 and an absent RowCol both give one cell covering the sheet. In the last case
  // only the sheet width is zero: it counts as 1, and 4 columns still make cells 0.25 wide.
  const Case cases[] = {
      {R"([{"UVDim": [1, 1], "RowCol": [0, 0], "PlayLabel": "a", "Animations": [{"Name": "a", "Start": 0, "End": 1, "FPS": 10}]}])", 1.0f, 1.0f},
      {R"([{"UVDim": [1, 1], "PlayLabel": "a", "Animations": [{"Name": "a", "Start": 0, "End": 1, "FPS": 10}]}])", 1.0f, 1.0f},
      {R"([{"UVDim": [0, 1], "RowCol": [4, 2], "PlayLabel": "a", "Animations": [{"Name": "a", "Start": 0, "End": 1, "FPS": 10}]}])", 0.25f, 0.5f},
  };
  for (const Case& c : cases) {
    ErrorLog log;
    auto s = Load(c.json);
    EXPECT_EQ(log.Count("AnimationSpriteComponent"), 1) << c.json;
    EXPECT_FLOAT_EQ(s->GetUVDim().x, c.cellU) << c.json;
    EXPECT_FLOAT_EQ(s->GetUVDim().y, c.cellV) << c.json;
    for (int i = 0; i < 3; ++i) s->Update(0.1f);
    EXPECT_TRUE(std::isfinite(s->GetConstBuf().x) && std::isfinite(s->GetConstBuf().y)) << c.json;
  }
}

// Start 3 and End 1 give 1 - 3 + 1 = -1, taken as no frames. Updates must then leave the offset at
// 0, and an empty animation does not count as finished.
TEST(AnimationSprite, RecordWithoutFramesIsReportedAndNeverRead) {
  ErrorLog log;
  auto s = Load(R"([{"UVDim": [1, 1], "RowCol": [2, 2], "PlayLabel": "none",
    "Animations": [{"Name": "none", "Start": 3, "End": 1, "FPS": 10}]}])");
  EXPECT_EQ(log.Count("has no frames"), 1);
  for (int i = 0; i < 3; ++i) s->Update(0.1f);
  EXPECT_FALSE(s->IsFinished());
  EXPECT_FLOAT_EQ(s->GetConstBuf().x, 0.0f);
}

TEST(AnimationSprite, IsFinishedLooksAtTheLastFrameIndex) {
  auto s = Load(kSheet);
  s->Play("pair", false, true);
  EXPECT_FALSE(s->IsFinished());
  s->Update(0.05f);
  EXPECT_FALSE(s->IsFinished());
  s->Update(0.05f);  // the last frame shows; the animation has not ended
  EXPECT_TRUE(s->IsFinished());
  EXPECT_TRUE(s->isPlaying);
}

TEST(AnimationSprite, CopyContinuesAtTheSameFrameInItsOwnRecords) {
  auto s = Load(kSheet);
  s->Play("walk", false, true);
  s->Update(0.1f);
  s->Update(0.1f);  // third frame of "walk": cell 6
  AnimationSpriteCom copy(*s);
  ASSERT_NE(copy.currentAnimation, nullptr);
  EXPECT_EQ(copy.currentAnimation->name, "walk");
  // The pointer must lie inside the copy's own vector. One carried over unchanged would point into
  // the source and dangle once that is destroyed.
  EXPECT_GE(copy.currentAnimation, copy.animations.data());
  EXPECT_LT(copy.currentAnimation, copy.animations.data() + copy.animations.size());
  EXPECT_EQ(copy.animationList, &copy.animations);
  EXPECT_FLOAT_EQ(copy.frameIndex, 2.0f);
  copy.Update(0.1f);
  EXPECT_EQ(Cell(copy), 7);
}

// Each update brings 2/60 s but uses up only the 1/60 s of one frame, so 1/60 s stays on the clock
// every time and 4/60 s after four updates. No cell is skipped, though the animation falls behind.
TEST(AnimationSprite, FpsShorterThanTheFramePeriodStepsOncePerUpdate) {
  auto s = Load(R"([{"UVDim": [1, 1], "RowCol": [8, 1], "PlayLabel": "fast",
    "Animations": [{"Name": "fast", "Start": 0, "End": 7, "FPS": 60, "Loop": true}]}])");
  for (int i = 1; i <= 4; ++i) {
    s->Update(1.0f / 30.0f);
    EXPECT_EQ(Cell(*s), i);
  }
  EXPECT_NEAR(s->frameClock, 4.0f / 60.0f, 1e-5f);
}

// Cells read back as pushed, whether they make one run (held as first and
// count) or break it (listed from then on).
TEST(FrameList, ReadsBackEveryCellAsPushed) {
  // The limits test the check for "one more than the last cell": kMax has no successor, so kMin
  // after it must break the run, not continue it by overflow.
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
  const std::vector<std::vector<int32_t>> cases{
      {}, {0}, {6, 7, 8, 9, 10, 11, 12, 13}, {-2, -1, 0, 1}, {3, 4, 9, 10, 11}, {5, 5}, {7, 6, 5},
      {kMax - 1, kMax}, {kMax, kMin}, {kMin, kMin + 1, 0}};
  for (const std::vector<int32_t>& cells : cases) {
    FrameList list;
    for (const int32_t cell : cells) list.push_back(cell);
    ASSERT_EQ(list.size(), cells.size());
    EXPECT_EQ(list.empty(), cells.empty());
    std::vector<int32_t> seen;
    for (size_t i = 0; i < list.size(); ++i) seen.push_back(list[i]);
    EXPECT_EQ(seen, cells);
  }
}

// Every animation of every shipped sheet shows its cells from Start to End.
TEST(AnimationSprite, ShippedSheetsShowTheirCellsFromStartToEnd) {
  namespace fs = std::filesystem;
  int records = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(ShippedDataFolder()) / "prefab")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    rapidjson::Document doc;
    // Parse copies the strings it keeps, so the temporary text may go at the end of this
    // statement.
    doc.Parse(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()).c_str());
    if (!doc.IsObject() || !doc.HasMember("data") || !doc["data"].IsArray()) continue;
    const rapidjson::Value& data = doc["data"];
    for (int index = 0; index < static_cast<int>(data.Size()); ++index) {
      const rapidjson::Value& c = data[index];
      if (!c.IsObject() || !c.HasMember("ComponentName") || c["ComponentName"] != "AnimationSpriteComponent") continue;
      AnimationSpriteCom sprite;
      // Deserialize gets a copy, so the loop's own index stays put whatever happens to it.
      int at = index;
      sprite.Deserialize(data, at);
      for (const Animation& a : sprite.animations) {
        ++records;
        ASSERT_EQ(a.frames.size(), static_cast<size_t>(std::max(0, a.end - a.start + 1))) << entry.path() << " " << a.name;
        for (size_t i = 0; i < a.frames.size(); ++i) {
          EXPECT_EQ(a.frames[i], a.start + static_cast<int32_t>(i)) << entry.path() << " " << a.name;
        }
      }
    }
  }
  // Without a lower bound the test would pass with nothing checked, for instance if the filters
  // above matched no file.
  EXPECT_GT(records, 100);
}

}  // namespace
