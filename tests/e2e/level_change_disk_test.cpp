// A level change on the shipped game does not wait for the disk: the slash
// log, rewritten as the heroine's slash behaviour goes with the level, is
// replaced without a sync (one can take seconds while the disk is busy),
// while a level save still reaches the disk before it replaces the old file.
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "tests/support/LiveGame.h"

namespace {

std::atomic<int> syncs{0};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class LevelChangeDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    live = std::make_unique<LiveGame>(480, 270, LiveGame::Start::Gameplay);
    for (int i = 0; i < 10 && !(LiveGame::Game() && LiveGame::Game()->levelLive); ++i) live->Frames(1);
    ASSERT_TRUE(LiveGame::Game() && LiveGame::Game()->levelLive);
  }
  std::unique_ptr<LiveGame> live;
};

}  // namespace

// Every fsync of this program comes here and is counted.
extern "C" int fsync(int fd) {
  ++syncs;
  return static_cast<int>(syscall(SYS_fsync, fd));
}

TEST_F(LevelChangeDisk, TheSlashLogIsWrittenWithoutWaitingForTheDisk) {
  GameState* game = LiveGame::Game();
  std::remove("Slash_Log.txt");
  syncs = 0;
  game->GoToLevel("prefab/level1_2.json");
  ASSERT_TRUE(game->ChangeLevel());
  EXPECT_EQ(syncs.load(), 0) << "the level change waited for the disk";
  EXPECT_EQ(ReadFile("Slash_Log.txt"), "Up : 0\nDown : 0\nDiagonal : 0\nHorizontal : 0\n");
}

TEST_F(LevelChangeDisk, ALevelSaveStillReachesTheDiskBeforeItReplacesTheFile) {
  syncs = 0;
  ASSERT_TRUE(LiveGame::Game()->Save("prefab/level_save_test.json"));
  EXPECT_EQ(syncs.load(), 1);
  EXPECT_NE(ReadFile("prefab/level_save_test.json").find("Level 1 Save"), std::string::npos);
}
