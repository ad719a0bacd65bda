/*
 * Follows a stroke from its release to its damage, and then to the log of stroke counts. The
 * release starts a fade and a poll; once the effect's alpha has dropped to dmgApplyAtAlpha the
 * poll arms the collider, which is disarmed after one collision pass, and that disarming decides
 * whether the camera shakes. The counts are written to Slash_Log.txt when the player's components
 * go, so the log tests call DestroyAll before they read the file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "engine/Logger.h"
#include "platform/SystemDialogs.h"
#include "render/CameraManager.h"
#include "tests/slash/SlashTestWorld.h"

namespace {

class SlashDamageTest : public SlashTestWorld {
 protected:
  bool EnemyTouchedBySlash(GameObject* enemy) const {
    const auto contacts = enemy->GetComponent<ColliderComponent>()->GetContacts();
    // Contact lists can hold null entries, so the pointer is tested before the tag is read.
    return std::any_of(contacts.begin(), contacts.end(), [](GameObject* o) { return o && o->tag == 5; });
  }
};

TEST_F(SlashDamageTest, TheColliderTakesPartInExactlyOnePassWhenTheFadeReachesTheAlpha) {
  SpawnPlayer();
  GameObject* enemy = Spawn("prefab/enemy.json", {200.0f, 0.0f});
  Stroke({0.0f, 0.0f}, {400.0f, 0.0f});
  const SlashRecord& r = Record();
  // The stroke runs along x, so the horizontal effect is the one that fades.
  AnimationSpriteCom* effect = r.effects[LINE_HORIZONTAL];

  int armedFrame = -1;
  std::vector<int> touched;
  for (int frame = 0; frame < 40; ++frame) {
    Frame();
    if (EnemyTouchedBySlash(enemy)) touched.push_back(frame);
    if (armedFrame < 0 && r.collider->active) {
      armedFrame = frame;
      EXPECT_LE(effect->alpha, 0.6f);
      EXPECT_EQ(effect->GetPlayLabel(), "slashDmg");
      // The poll has already stopped in the frame that arms the collider.
      EXPECT_FALSE(PollRunning());
    }
  }
  // 0.25 s x cbrt(1 - 0.6) = 0.184 s: the eleventh or twelfth frame.
  ASSERT_GE(armedFrame, 9);
  // Frames are counted from 0, so the expected index is 10 or 11; the bounds leave one frame on
  // either side.
  EXPECT_LE(armedFrame, 12);
  // ColliderManager stands before TimerManager in the step list, so a collider armed by the poll
  // meets the enemy in the next frame's pass, and in that one alone.
  EXPECT_EQ(touched, std::vector<int>{armedFrame + 1});
  EXPECT_FALSE(r.collider->active);
}

TEST_F(SlashDamageTest, DamageAlphaOneLandsAtOnceAndZeroNever) {
  struct Case {
    float alpha;
    bool lands;
  };
  // A fresh effect starts at alpha 1, so a threshold of 1 is met by the first poll. The fade does
  // end at 0, yet a threshold of 0 must give no hit at all instead of one at the very end.
  for (const Case c : {Case{1.0f, true}, Case{0.0f, false}}) {
    SpawnPlayer();
    slash->dmgApplyAtAlpha = c.alpha;
    Stroke({0.0f, 0.0f}, {200.0f, 0.0f});
    Frame();  // the poll of the release frame
    EXPECT_EQ(Record().collider->active, c.lands) << c.alpha;
    // Starts from the first frame's state, since a collider armed there may be off again after the
    // next frame.
    bool ever = Record().collider->active;
    for (int i = 0; i < 40; ++i) {
      Frame();
      ever = ever || Record().collider->active;
    }
    EXPECT_EQ(ever, c.lands) << c.alpha;
    // Clears the level so the next case begins with a single player and an empty record pool.
    DestroyAll();
  }
}

TEST_F(SlashDamageTest, ASecondReleaseDoesNotRestartARunningPoll) {
  SpawnPlayer();
  Stroke({0.0f, 0.0f}, {200.0f, 0.0f});
  // Ten frames are 0.167 s, still short of the 0.184 s at which the first stroke is armed. If the
  // cooldown were still running, the second stroke would be refused and the test would show
  // nothing.
  Frames(10);  // past the cooldown, the first stroke not armed yet
  ASSERT_TRUE(PollRunning());
  const float total = slash->damagePollTimer->total;
  Stroke({0.0f, 0.0f}, {0.0f, 200.0f});
  // No frame runs between the two readings, so a difference could only come from the second
  // release.
  EXPECT_FLOAT_EQ(slash->damagePollTimer->total, total);
}

TEST_F(SlashDamageTest, AStrokeStillFadingWhenAnotherRestartsThePollIsArmedAgain) {
  SpawnPlayer();
  // With the cubic fade, alpha 0.99 is reached after 1.0 x cbrt(0.01) = 0.215 s, about 13 frames.
  // The effect then stays visible below the threshold for most of a second, long enough for
  // another stroke to restart the poll.
  slash->fadeDuration = 1.0f;
  slash->dmgApplyAtAlpha = 0.99f;
  Stroke({0.0f, 0.0f}, {200.0f, 0.0f});
  RunUntil([&] { return !PollRunning(); }, 60);
  Frames(2);  // disarmed; the effect fades on below the threshold
  ASSERT_FALSE(Record(0).collider->active);
  Stroke({0.0f, 0.0f}, {0.0f, 200.0f});
  Frame();
  // The new stroke's poll finds the old effect below the threshold: a second hit.
  EXPECT_TRUE(Record(0).collider->active);
  // One frame into its fade the new effect is at 1 - (1/60)^3, about 0.999995, which is still
  // above 0.99.
  EXPECT_FALSE(Record(1).collider->active);
}

TEST_F(SlashDamageTest, OnlySixVulnerableEnemyEntriesShakeTheCamera) {
  SpawnPlayer();
  // Far from the stroke, which ends at x 200, so the contacts are those the test puts in by hand.
  GameObject* enemy = Spawn("prefab/enemy.json", {5000.0f, 0.0f});
  GameObject* guarded = Spawn("prefab/enemy.json", {5000.0f, 0.0f});
  guarded->GetComponent<BaseStatComponent>()->invulnerable = true;
  GameObject* bare = Spawn("prefab/rureridi.json");
  bare->tag = 1;  // an enemy without stats
  GameObject* other = Spawn("prefab/player.json");  // not tagged Enemy
  struct Case {
    int enemies;
    std::vector<GameObject*> extra;
    bool shakes;
  };
  // The last case has ten entries but five that count: invulnerable enemies, an enemy without
  // stats, an object with another tag and a null are all passed over.
  const Case cases[] = {
      {5, {}, false},
      {6, {}, true},
      {5, {guarded, guarded, bare, other, nullptr}, false},
  };
  Stroke({0.0f, 0.0f}, {200.0f, 0.0f});
  for (const Case& c : cases) {
    CameraManager& camera = CameraManager::Instance();
    // Cleared for each case, or the shake of the second would still show in the third.
    camera.shakeTime = 0.0f;
    camera.shakeMagnitude = 0.0f;
    // Repeats one enemy pointer; the count goes by entries, not by distinct objects.
    std::vector<GameObject*> contacts(c.enemies, enemy);
    contacts.insert(contacts.end(), c.extra.begin(), c.extra.end());
    EXPECT_EQ(PlayerSlashBehaviour::CountVulnerableEnemies(contacts), c.enemies);
    Record().collider->contacts = contacts;
    Record().collider->SetActive(true);
    // Called directly with no frame in between, so a collision pass cannot replace the list before
    // it is counted.
    slash->DisarmCollider(slash->currentRecord);
    EXPECT_FALSE(Record().collider->active);
    EXPECT_EQ(camera.shakeTime > 0.0f, c.shakes) << c.enemies;
    EXPECT_FLOAT_EQ(camera.shakeMagnitude, c.shakes ? 3.0f : 0.0f) << c.enemies;
  }
}

std::string ReadFile(const std::string& path) {
  // A missing file gives an empty string, so a comparison fails with a readable message. Binary
  // mode keeps the line endings as written.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(SlashDamageTest, TheLogCountsOneStrokeInEachDirectionByGroup) {
  SpawnPlayer();
  for (int i = 0; i < 8; ++i) {
    // Steps of 45 degrees from 0 to 315: 0 and 180 are horizontal, 90 is up, 270 is down and the
    // other four are diagonal.
    const float a = static_cast<float>(i) * 45.0f * 3.1415927f / 180.0f;
    Stroke({0.0f, 0.0f}, {200.0f * std::cos(a), 200.0f * std::sin(a)});
    // Lets the cooldown run out; a press refused by it would be missing from the counts.
    Frames(12);
  }
  Stroke({0.0f, 0.0f}, {10.0f, 0.0f});  // too short: not counted
  DestroyAll();
  EXPECT_EQ(ReadFile(data.File("Slash_Log.txt")), "Up : 1\nDown : 1\nDiagonal : 4\nHorizontal : 2\n");
}

TEST_F(SlashDamageTest, AnUnwritableLogIsReportedAndLeavesWhatIsThere) {
  std::string log;
  Logger::Instance().toDebugger = true;
  SetDebugOutputCapture([&log](const std::string& line) { log += line; });
  SpawnPlayer();
  // A folder blocks the write whatever rights the user has, which permission bits would not
  // ensure.
  std::filesystem::create_directory(data.File("Slash_Log.txt"));  // a folder where the file would go
  Stroke({0.0f, 0.0f}, {200.0f, 0.0f});
  DestroyAll();
  // The capture refers to the local string log, so it is taken down before that string goes out of
  // scope.
  SetDebugOutputCapture(nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(data.File("Slash_Log.txt")));
  EXPECT_NE(log.find("Slash_Log.txt cannot be written"), std::string::npos) << log;
  for (const auto& entry : std::filesystem::directory_iterator(data.Path())) {
    EXPECT_EQ(entry.path().filename().string().find("Slash_Log.txt."), std::string::npos) << "no temporary left";
  }
}

// Whatever stands at Slash_Log.txt (a link to another data file, a named
// pipe nobody reads) is replaced by the log, never written through or waited on.
TEST_F(SlashDamageTest, TheLogReplacesALinkOrAPipeInsteadOfWritingThroughIt) {
  const std::string settings = "{\"width\": 1280, \"height\": 720}";
  std::ofstream(data.File("Setting.json"), std::ios::binary) << settings;
  const struct {
    const char* what;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"a link to Setting.json", [](const std::string& p) { std::filesystem::create_symlink("Setting.json", p); }},
      {"a named pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the entry itself, not the target of a link, and accepts a path where nothing exists.
    // From the second case on, the previous log is standing there.
    std::filesystem::remove(data.File("Slash_Log.txt"));
    c.make(data.File("Slash_Log.txt"));
    SpawnPlayer();
    Stroke({0.0f, 0.0f}, {200.0f, 0.0f});
    Frames(12);
    DestroyAll();
    EXPECT_EQ(ReadFile(data.File("Setting.json")), settings);
    // symlink_status describes the entry itself; status would follow a surviving link and report
    // its target as a regular file.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(data.File("Slash_Log.txt"))));
    EXPECT_EQ(ReadFile(data.File("Slash_Log.txt")), "Up : 0\nDown : 0\nDiagonal : 0\nHorizontal : 1\n");
  }
}

// A folder of the source tree played in place (the shipped one, a fixture)
// keeps its files: the heroine's log goes to the run's own folder.
TEST_F(SlashDamageTest, PlayingAFolderOfTheSourceTreeInPlaceWritesTheLogOutsideIt) {
  for (const std::string& folder : {ShippedDataFolder(), FixturePath("slash/full")}) {
    SCOPED_TRACE(folder);
    const std::filesystem::path inPlace = folder + "/Slash_Log.txt";
    std::error_code ec;
    // The error code also serves as the existence test: it is set when the folder has no log yet.
    const auto before = std::filesystem::last_write_time(inPlace, ec);
    const bool existed = !ec;
    // A log left by an earlier run or case could otherwise satisfy the comparison below.
    std::filesystem::remove(WritesFolder() + "/Slash_Log.txt");
    UseDataFolder(folder);
    SpawnPlayer();
    Stroke({0.0f, 0.0f}, {200.0f, 0.0f});
    Frames(12);
    DestroyAll();
    EXPECT_EQ(ReadFile(WritesFolder() + "/Slash_Log.txt"), "Up : 0\nDown : 0\nDiagonal : 0\nHorizontal : 1\n");
    // The log must be neither created nor removed in the played folder, and an existing one keeps
    // its write time.
    EXPECT_EQ(std::filesystem::exists(inPlace), existed);
    if (existed) {
      EXPECT_EQ(std::filesystem::last_write_time(inPlace, ec), before);
    }
  }
}

}  // namespace
