// The data folders the tests play on. A copy that cannot be made whole (a full
// disk, something in the way) stops the test that asked for it with the file
// and the reason, instead of handing the game a folder with files missing:
// such a game fails far from the cause, or draws a menu without its fonts and
// passes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include "tests/support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

// The regular files under `folder` but the slash log and its temporaries.
std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().filename().string().rfind("Slash_Log.txt", 0) != 0)
      files.insert(fs::relative(entry.path(), folder).string());
  }
  return files;
}

// The message of what `run` throws, or "" when it throws nothing.
std::string Thrown(const std::function<void()>& run) {
  try {
    run();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(CopyDataFolder, CopiesTheShippedFolderWholeWithoutTheSlashLog) {
  TempDir source, copy;
  CopyDataFolder(ShippedDataFolder(), source.Path());
  source.Write("Slash_Log.txt", "strokes\n");
  source.Write("Slash_Log.txt.tmp1", "half a log");
  CopyDataFolder(source.Path(), copy.Path());
  const std::set<std::string> expected = FilesIn(ShippedDataFolder());
  EXPECT_EQ(FilesIn(copy.Path()), expected);
  EXPECT_FALSE(fs::exists(copy.File("Slash_Log.txt")) || fs::exists(copy.File("Slash_Log.txt.tmp1")));
  EXPECT_TRUE(expected.count("prefab/level1_1.json"));
}

// A file that goes away while the folder is walked (a log renamed over) is
// left out; every other file still arrives.
TEST(CopyDataFolder, LeavesOutAFileThatIsGone) {
  TempDir source, copy;
  source.Write("prefab/a.json", "{}");
  fs::create_symlink(source.File("prefab/gone.json"), source.File("prefab/b.json"));
  EXPECT_EQ(Thrown([&] { CopyDataFolder(source.Path(), copy.Path()); }), "");
  EXPECT_EQ(FilesIn(copy.Path()), std::set<std::string>{"prefab/a.json"});
}

TEST(CopyDataFolder, ACopyThatCannotBeMadeWholeSaysWhichFileAndWhy) {
  const struct {
    const char* name;
    std::function<void(const TempDir& target)> spoil;
    std::string from;
    const char* named;  // in the message
  } cases[] = {
      {"a folder where a file goes",
       [](const TempDir& target) { fs::create_directories(target.File("Setting.json/x")); }, ShippedDataFolder(),
       "Setting.json"},
      {"a file where a folder goes", [](const TempDir& target) { target.Write("prefab", "not a folder"); },
       ShippedDataFolder(), "prefab"},
      {"no data folder there", [](const TempDir&) {}, ShippedDataFolder() + "-missing", "-missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir target;
    c.spoil(target);
    const std::string message = Thrown([&] { CopyDataFolder(c.from, target.Path()); });
    EXPECT_NE(message.find(c.named), std::string::npos) << "message: \"" << message << "\"";
  }
}

TEST(TempDirWrite, AFileThatCannotBeWrittenSaysSo) {
  TempDir dir;
  fs::create_directories(dir.File("taken"));
  const std::string message = Thrown([&] { dir.Write("taken", "contents"); });
  EXPECT_NE(message.find("taken"), std::string::npos) << "message: \"" << message << "\"";
  dir.Write("fine/file.txt", "contents");
  std::ifstream in(dir.File("fine/file.txt"));
  std::string back;
  std::getline(in, back);
  EXPECT_EQ(back, "contents");
}

}  // namespace
