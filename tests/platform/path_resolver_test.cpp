/*
 * Checks how PathResolver turns a game path into a real one: separators and letter case are
 * forgiven, while leaving the root folder is not. Tests build a temporary folder, make it the data
 * root, and compare the returned strings, or the captured log lines when a path is refused. The
 * resolver and the logger are singletons, so each test sets its own root before resolving. Setting
 * the data root also resets the write folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/Logger.h"
#include "platform/PathResolver.h"
#include "platform/SystemDialogs.h"
#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;

namespace {
// Collects log lines for as long as it lives. The callback holds this object's address, so it must
// not be copied or moved. The destructor removes whatever capture is installed, so two of these
// must not overlap: the end of one would silence the other.
struct CapturedLog {
  std::vector<std::string> lines;
  CapturedLog() {
    Logger::Instance().toDebugger = true;
    SetDebugOutputCapture([this](const std::string& l) { lines.push_back(l); });
  }
  ~CapturedLog() { SetDebugOutputCapture(nullptr); }
};

// A small data folder: mixed case names, a case-only tie, a folder link.
struct DataTree {
  TempDir dir;
  // Needs a case-sensitive file system, since Data and Mix each hold two names that differ only in
  // case.
  DataTree() {
    dir.Write("Resources/Textures/Hero.png", "png");
    dir.Write("prefab/Player.json", "{}");
    dir.Write("Data/File.json", "{}");
    dir.Write("Data/file.JSON", "{}");
    dir.Write("Saves/Existing.json", "{}");
    dir.Write("Mix/item", "a file, not a folder");
    dir.Write("Mix/ITEM/x.txt", "inside the folder");
    fs::create_symlink(dir.File("Resources"), dir.File("Link"));
    PathResolver::Instance().SetDataRoot(dir.Path());
  }
  // Plain joining with no lookup, so the argument must already have the spelling on disk.
  std::string Real(const std::string& rel) const { return dir.Path() + "/" + rel; }
};
}  // namespace

TEST(PathResolver, ResolvesEachComponentExactlyElseWithoutCase) {
  DataTree tree;
  // An exact name wins at each step; otherwise names are compared without case, and a tie goes to
  // the smaller string, where capitals sort before small letters. Data/FILE.JSON matches both
  // files and gives File.json, because F sorts before f. Before the last component only folders
  // count, so mix/Item/X.TXT passes over the file "item" and goes through ITEM. A link keeps its
  // own name in the result and is not replaced by its target.
  const struct {
    const char* path;
    const char* real;  // nullptr: not found
  } cases[] = {
      {"Resources/Textures/Hero.png", "Resources/Textures/Hero.png"},
      {"resources/TEXTURES/hero.PNG", "Resources/Textures/Hero.png"},
      {"Resources\\Textures\\Hero.png", "Resources/Textures/Hero.png"},
      {"PREFAB\\player.json", "prefab/Player.json"},
      {"./Resources//Textures/./Hero.png", "Resources/Textures/Hero.png"},
      {"prefab/../Resources/Textures/Hero.png", "Resources/Textures/Hero.png"},
      {"Resources/Textures", "Resources/Textures"},
      {"Data/file.JSON", "Data/file.JSON"},      // exact spelling wins
      {"Data/File.json", "Data/File.json"},
      {"Data/FILE.JSON", "Data/File.json"},      // tie: the smaller name
      {"data/file.json", "Data/File.json"},
      {"link/textures/hero.png", "Link/Textures/Hero.png"},  // a link is just an entry
      {"mix/Item/X.TXT", "Mix/ITEM/x.txt"},      // inner components: folders only
      {"mix/Item", "Mix/ITEM"},
      {"mix/item/x.txt", "Mix/ITEM/x.txt"},      // the exact "item" is a file
      {"Resources/Textures/Hero.png/x", nullptr},
      {"Resources/Missing.png", nullptr},
      {"Nowhere/Hero.png", nullptr},
  };
  for (const auto& c : cases) {
    const auto got = PathResolver::Instance().Resolve(c.path);
    if (c.real) {
      ASSERT_TRUE(got.has_value()) << c.path;
      EXPECT_EQ(*got, tree.Real(c.real)) << c.path;
    } else {
      EXPECT_FALSE(got.has_value()) << c.path << " -> " << got.value_or("");
    }
  }
}

TEST(PathResolver, TieBreakDoesNotDependOnListingOrder) {
  TempDir dir;
  // Created in the opposite order too: the answer stays the smallest name.
  dir.Write("b/file.JSON", "");
  dir.Write("b/File.json", "");
  dir.Write("b/FILE.json", "");
  PathResolver::Instance().SetDataRoot(dir.Path());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(PathResolver::Instance().Resolve("B/fIlE.jSoN").value_or(""), dir.Path() + "/b/FILE.json");
  }
}

TEST(PathResolver, RefusesAbsoluteAndClimbingPathsWithAnErrorLine) {
  DataTree tree;
  const char* refused[] = {"/etc/passwd", "../x", "a/../../x", "..", "prefab/../../Data/File.json",
                           "\\etc\\passwd", "C:\\Windows\\win.ini", "c:x", "\\\\server\\share\\x"};
  for (const char* path : refused) {
    for (bool write : {false, true}) {
      // A new capture for each call, so the count of one line below belongs to that call alone.
      CapturedLog log;
      const auto got = write ? PathResolver::Instance().ResolveForWrite(path) : PathResolver::Instance().Resolve(path);
      EXPECT_FALSE(got.has_value()) << path;
      ASSERT_EQ(log.lines.size(), 1u) << path;
      // Searching backwards from position 0 can only match at the start, which makes this a prefix
      // test.
      EXPECT_EQ(log.lines[0].rfind("[ERROR] - [", 0), 0u) << log.lines[0];
      EXPECT_NE(log.lines[0].find(path), std::string::npos) << log.lines[0];
    }
  }
  // Missing files are no error worth a line.
  CapturedLog log;
  EXPECT_FALSE(PathResolver::Instance().Resolve("missing.json").has_value());
  EXPECT_TRUE(log.lines.empty());
}

TEST(PathResolver, LinksWhoseTargetLiesOutsideTheFolderAreRefusedForReadAndWrite) {
  DataTree tree;
  TempDir outside;
  outside.Write("secret.json", "{}");
  outside.Write("folder/inner.json", "{}");
  fs::create_symlink(outside.File("secret.json"), tree.dir.File("prefab/out.json"));
  fs::create_symlink(outside.File("folder"), tree.dir.File("outdir"));
  // The target does not exist yet, so writing through this link would create a file outside the
  // folder. The resolver has to look at where the link leads, not just at whether the target is
  // there.
  fs::create_symlink(outside.File("not-yet.json"), tree.dir.File("Saves/dangling.json"));
  // A relative target counts from the link's own folder, so this leads from prefab to
  // Data/File.json.
  fs::create_symlink("../Data/File.json", tree.dir.File("prefab/in.json"));  // stays inside: allowed
  const struct {
    const char* path;
    bool exists;  // also tried for reading
    bool refused;
  } cases[] = {
      {"prefab/out.json", true, true},      {"PREFAB/OUT.JSON", true, true}, {"outdir/inner.json", true, true},
      {"outdir/new.json", false, true},     {"Saves/dangling.json", false, true},
      {"prefab/in.json", true, false},
  };
  for (const auto& c : cases) {
    for (bool write : {false, true}) {
      // Reading a plain missing file gives no log line, so the check for exactly one line below
      // could not hold for it.
      if (!write && !c.exists) continue;
      SCOPED_TRACE(std::string(c.path) + (write ? " for writing" : " for reading"));
      CapturedLog log;
      const auto got = write ? PathResolver::Instance().ResolveForWrite(c.path) : PathResolver::Instance().Resolve(c.path);
      EXPECT_EQ(!got.has_value(), c.refused) << got.value_or("");
      if (!c.refused) continue;
      ASSERT_EQ(log.lines.size(), 1u);
      EXPECT_NE(log.lines[0].find("outside the data folder"), std::string::npos) << log.lines[0];
    }
  }
}

// Refusals that are not about the folder's bounds say what happened instead.
TEST(PathResolver, LoopsDeadLinksAndAVanishedFolderAreReportedForWhatTheyAre) {
  DataTree tree;
  fs::create_symlink("loop-b.json", tree.dir.File("prefab/loop-a.json"));
  fs::create_symlink("loop-a.json", tree.dir.File("prefab/loop-b.json"));
  // The missing target would lie in prefab, inside the data folder, so the report must name a dead
  // link and not a path outside.
  fs::create_symlink("gone.json", tree.dir.File("prefab/dead.json"));
  const struct {
    const char* path;
    const char* report;
  } cases[] = {
      {"prefab/loop-a.json", "its links form a loop"},
      {"prefab/dead.json", "a link that leads nowhere"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    CapturedLog log;
    EXPECT_FALSE(PathResolver::Instance().ResolveForWrite(c.path).has_value());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(c.report), std::string::npos) << log.lines[0];
  }
  TempDir gone;
  gone.Write("Data/File.json", "{}");
  // The root is set while the folder still exists and removed afterwards, so it is the write call
  // that has to notice.
  PathResolver::Instance().SetDataRoot(gone.File("Data"));
  fs::remove_all(gone.File("Data"));
  CapturedLog log;
  EXPECT_FALSE(PathResolver::Instance().ResolveForWrite("Slash_Log.txt").has_value());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("is gone"), std::string::npos) << log.lines[0];
}

TEST(PathResolver, ResolveForWriteKeepsANewNameInsideResolvedFolders) {
  DataTree tree;
  // Missing folders are not created: an unknown one before the last component gives no result. A
  // last name that matches an entry without case takes that entry's spelling, so
  // saves/existing.JSON leads to the existing file instead of a second one beside it. An empty
  // path and "." name no file to write.
  const struct {
    const char* path;
    const char* real;
  } cases[] = {
      {"saves/New.json", "Saves/New.json"},             // folder resolved, new name kept
      {"SAVES\\deeper.JSON", "Saves/deeper.JSON"},
      {"saves/existing.JSON", "Saves/Existing.json"},   // an existing entry is reused
      {"Saves/Existing.json", "Saves/Existing.json"},
      {"Data/file.json", "Data/File.json"},
      {"new.json", "new.json"},
      {"NoSuchFolder/new.json", nullptr},
      {"Saves/NoSuchFolder/new.json", nullptr},
      {"", nullptr},
      {".", nullptr},
  };
  for (const auto& c : cases) {
    const auto got = PathResolver::Instance().ResolveForWrite(c.path);
    if (c.real) {
      ASSERT_TRUE(got.has_value()) << c.path;
      EXPECT_EQ(*got, tree.Real(c.real)) << c.path;
    } else {
      EXPECT_FALSE(got.has_value()) << c.path;
    }
  }
}

TEST(PathResolver, DotRootGivesPlainRelativePaths) {
  DataTree tree;
  const std::string before = fs::current_path().string();
  // The working directory belongs to the whole process. The checks up to the change back use
  // EXPECT, which carries on after a failure; a failing ASSERT would leave the test with the
  // directory still changed.
  ASSERT_EQ(chdir(tree.dir.Path().c_str()), 0);
  PathResolver::Instance().SetDataRoot(".");
  // With "." as root the results carry no "./" in front.
  EXPECT_EQ(PathResolver::Instance().Resolve("resources\\textures\\HERO.png").value_or(""), "Resources/Textures/Hero.png");
  EXPECT_EQ(PathResolver::Instance().ResolveForWrite("saves/slot1.json").value_or(""), "Saves/slot1.json");
  EXPECT_EQ(PathResolver::Instance().ResolveForWrite("Slash_Log.txt").value_or(""), "Slash_Log.txt");
  EXPECT_EQ(PathResolver::Instance().Resolve(".").value_or(""), ".");
  ASSERT_EQ(chdir(before.c_str()), 0);
}

// Writes go to the folder given for them, reads still to the data folder,
// until the data folder is set again; a link out of the write folder is
// refused as one out of the data folder is.
TEST(PathResolver, AWriteFolderTakesTheWritesUntilTheDataFolderIsSetAgain) {
  DataTree tree;
  TempDir writes;
  fs::create_directory(writes.File("Saves"));
  // The target lies in the data folder, yet the link is refused below: for writes, only the write
  // folder sets the bounds.
  fs::create_symlink(tree.dir.File("Saves/Existing.json"), writes.File("Saves/Out.json"));
  PathResolver& resolver = PathResolver::Instance();
  resolver.SetWriteRoot(writes.Path() + "/");
  EXPECT_EQ(resolver.WriteRoot(), writes.Path());
  EXPECT_EQ(resolver.ResolveForWrite("Slash_Log.txt").value_or(""), writes.File("Slash_Log.txt"));
  EXPECT_EQ(resolver.ResolveForWrite("saves/slot1.json").value_or(""), writes.File("Saves/slot1.json"));
  EXPECT_FALSE(resolver.ResolveForWrite("Saves/Out.json").has_value());
  // The data folder does have Data, but folders for writing are looked up only under the write
  // folder.
  EXPECT_FALSE(resolver.ResolveForWrite("Data/new.json").has_value()) << "no such folder where writes go";
  EXPECT_EQ(resolver.Resolve("prefab/player.json").value_or(""), tree.Real("prefab/Player.json"));
  // The same data root as before, yet setting it again still ends the separate write folder.
  resolver.SetDataRoot(tree.dir.Path());
  EXPECT_EQ(resolver.WriteRoot(), tree.dir.Path());
  EXPECT_EQ(resolver.ResolveForWrite("Slash_Log.txt").value_or(""), tree.dir.File("Slash_Log.txt"));
}

TEST(PathResolver, TrailingSlashOnTheRootIsIgnored) {
  DataTree tree;
  PathResolver::Instance().SetDataRoot(tree.dir.Path() + "/");
  // Results are built as root, slash, name, so a slash kept here would show up doubled in the
  // paths compared below.
  EXPECT_EQ(PathResolver::Instance().DataRoot(), tree.dir.Path());
  EXPECT_EQ(PathResolver::Instance().Resolve("prefab/player.json").value_or(""), tree.Real("prefab/Player.json"));
}
