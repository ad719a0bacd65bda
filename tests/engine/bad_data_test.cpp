// Broken data files that used to crash, stall or slip through unreported: each
// is a small file in a fresh data folder, loaded the way the game loads it; the
// load must end in the safe result and leave a report in the log.
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "engine/ComponentFactory.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/JSONSerializer.h"
#include "engine/LevelFactory.h"
#include "engine/Logger.h"
#include "engine/SpawnTriggerFactory.h"
#include "engine/StartupSettings.h"
#include "engine/TransformComponent.h"
#include "physics/TileMapColliderSystem.h"
#include "physics/TileMapComponent.h"
#include "platform/AudioMixer.h"
#include "platform/AudioSound.h"
#include "platform/PathResolver.h"
#include "platform/SystemDialogs.h"
#include "platform/VideoDecoder.h"
#include "platform/VideoFrame.h"
#include "platform/VideoPlayer.h"
#include "render/CameraManager.h"
#include "render/ConePS.h"
#include "render/FontManager.h"
#include "render/GLRenderSystem.h"
#include "render/Texture.h"
#include "tests/audio/AudioTestFiles.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TheoraTestEncoder.h"

namespace {

// Reads raw bytes, so white space and zero bytes survive. A path that does not open yields an
// empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary that closes at the end of the statement, so the bytes have reached the
// file before a loader opens it.
void WriteAll(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Half of a file's bytes.
void CutInHalf(const std::string& path) {
  // The read has to finish before the write, because WriteAll empties the file as it opens it. The
  // half rounds down: 101 bytes leave 50.
  const std::string bytes = ReadAll(path);
  WriteAll(path, bytes.substr(0, bytes.size() / 2));
}

// The 8-byte signature and an IHDR chunk claiming the given size.
std::string PngHeader(uint32_t width, uint32_t height) {
  std::string b = "\x89PNG\r\n\x1a\n";
  // The length is passed because the literal starts with zero bytes, which would otherwise end the
  // string at once. The number is 13, the size of the IHDR data.
  b += std::string("\0\0\0\x0d", 4) + "IHDR";
  for (const uint32_t v : {width, height}) {
    // Writes the most significant byte first, as PNG stores numbers: 100000 is 0x000186a0 and
    // becomes 00 01 86 a0.
    for (int s = 24; s >= 0; s -= 8) b += static_cast<char>((v >> s) & 0xff);
  }
  b += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
  return b;
}

// The arguments are pasted in as raw JSON text, so a case can spoil one field and keep the others
// valid. The map is 2 by 2, so codes needs four entries.
std::string TileMapPrefab(const std::string& codes, const std::string& tileDim, const std::string& texColumns) {
  return R"({"Name": "TileMap", "data": [{"ComponentName": "TileMapComponent", "CollisionMap": )" + codes +
         R"(, "TextureMap": [0, 1, 2, 3], "TileDim": )" + tileDim + R"(, "Column": 2, "Row": 2, "TexColumn": )" +
         texColumns + R"(, "TexRow": 2}]})";
}

// One loaded state, lent to the factory and the tile pass, emptied at the end.
class BadData : public testing::Test {
 public:
  // Registers the fixture's own lists with the singletons, so a test can inspect directly what a
  // load made. TearDown has to take the same pointers and the log capture back, since the members
  // die with the fixture while the singletons live on.
  void SetUp() override {
    ComponentFactory::Instance().RegisterCreators();
    GameObjectFactory& f = GameObjectFactory::Instance();
    f.RegisterTags();
    f.nameIndexes.push_back(&index);
    f.objectLists.push_back(&objects);
    TileMapColliderSystem::Instance().PushList(&maps);
    PathResolver::Instance().SetDataRoot(dir.Path());
    Logger::Instance().toDebugger = true;
    SetDebugOutputCapture([this](const std::string& line) { log += line; });
  }
  void TearDown() override {
    SetDebugOutputCapture(nullptr);
    GameObjectFactory& f = GameObjectFactory::Instance();
    f.ShutdownTopObjects();
    f.RemoveObjectLists(&index, &objects);
    TileMapColliderSystem::Instance().RemoveList(&maps);
    CameraManager::Instance().Clear();
  }
  // Gives null for an unknown name. The index can hold a name many times, as the 5000 rocks below
  // show, so the result is definite just where the name occurs once.
  GameObject* Named(const std::string& name) const {
    const auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
  }
  // Null means that the file was refused. This holds provided maps was empty before the call: a
  // map left from an earlier load would be returned as if the new file had made it.
  TileMapComponent* LoadedMap(const std::string& prefab) {
    dir.Write("map.json", prefab);
    TileMapColliderSystem::Instance().LoadTileMap("map.json");
    return maps.empty() ? nullptr : maps.back();
  }

  TempDir dir;
  std::string log;
  GameObjectFactory::NameIndex index;
  GameObjectFactory::ObjectList objects;
  TileMapColliderSystem::List maps;
};

}  // namespace

TEST_F(BadData, EachBrokenFileIsReportedAndMadeSafe) {
  // The brackets are never closed, so the text is malformed as well as deep. Expecting "nested
  // deeper than" in the log makes sure that the depth check refuses it, not a syntax error.
  const std::string deep(200000, '[');
  AudioMixer* mixer = nullptr;
  AudioMixer::Create(&mixer);
  mixer->Init(4);

  const struct {
    const char* name;
    std::function<bool(BadData&)> loadIsSafe;  // writes its file, loads it, checks the result
    const char* report;                         // a piece of what the log must say
  } cases[] = {
      {"Setting.json nested 200000 deep",
       [&](BadData& t) {
         t.dir.Write("Setting.json", deep);
         const StartupSettings s = ReadStartupSettings("Setting.json");
         return s.width == kFallbackWidth && s.height == kFallbackHeight;
       },
       "nested deeper than"},
      {"prefab nested 200000 deep",
       [&](BadData& t) {
         t.dir.Write("deep.json", "{\"Name\": " + deep);
         return GameObjectFactory::Instance().LoadPrefab("deep.json") == nullptr;
       },
       "nested deeper than"},
      {"level nested 200000 deep",
       [&](BadData& t) {
         t.dir.Write("level.json", deep);
         return LevelFactory::Instance().LoadLevel("level.json").empty();
       },
       "nested deeper than"},
      {"spawn triggers nested 200000 deep",
       [&](BadData& t) {
         t.dir.Write("triggers.json", "{\"Spawn Triggers\": " + deep);
         SpawnTriggerFactory::Instance().LoadTriggers("triggers.json", -1e5f);
         return t.objects.empty();
       },
       "nested deeper than"},
      {"spawn-trigger file without \"Spawn Triggers\"",
       [&](BadData& t) {
         // Differs from the expected key in the case of one letter, so the list counts as absent.
         t.dir.Write("triggers.json", R"({"Spawn triggers": []})");
         SpawnTriggerFactory::Instance().LoadTriggers("triggers.json", -1e5f);
         return t.objects.empty();
       },
       "has no \"Spawn Triggers\" list"},
      {"barriers nested 200000 deep",
       [&](BadData& t) {
         t.dir.Write("barriers.json", "{\"Barriers\": " + deep);
         CameraManager::Instance().LoadBarriers("barriers.json");
         return CameraManager::Instance().events.empty();
       },
       "nested deeper than"},
      {"tile map nested 200000 deep",
       [&](BadData& t) { return t.LoadedMap(deep) == nullptr && t.Named("TileMap") == nullptr; },
       "nested deeper than"},
      {"Ogg sound effect cut off half-way",
       [&](BadData& t) {
         std::vector<float> noise(2 * 66150);
         // The remainder runs from 0 to 2000, so samples stay between -1 and 1 and are the same on
         // each run: i = 1 gives 7919 % 2001 = 1916, which becomes 0.916.
         for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<float>((i * 7919) % 2001) / 1000.0f - 1.0f;
         if (!WriteSamples(t.dir.File("cut.ogg"), SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 2, noise)) return false;
         CutInHalf(t.dir.File("cut.ogg"));
         AudioSound* sound = nullptr;
         if (mixer->CreateSound("cut.ogg", AUDIO_DEFAULT, &sound) != AUDIO_OK) return false;
         // A damaged sound is kept with the part that decodes: more than nothing, less than the
         // whole. The limit is 66150, not 132300, because a frame holds both channels.
         const bool kept = sound->Frames() > 0 && sound->Frames() < 66150;
         sound->Release();
         return kept;
       },
       "is cut short or damaged"},
      {"WAV cut off half-way through its data",
       [&](BadData& t) {
         // The header is written for 2000 frames and still claims them after the cut. The expected
         // report quotes that claim.
         if (!WriteToneWav(t.dir.File("cut.wav"), 22050, 2000, 0.5f)) return false;
         CutInHalf(t.dir.File("cut.wav"));
         AudioSound* sound = nullptr;
         if (mixer->CreateSound("cut.wav", AUDIO_DEFAULT, &sound) != AUDIO_OK) return false;
         const bool kept = sound->Frames() > 0 && sound->Frames() < 2000;
         sound->Release();
         return kept;
       },
       "frames decode of the 2000 it claims"},
      {"movie cut off half-way",
       [&](BadData& t) {
         std::vector<std::vector<uint8_t>> frames;
         for (int i = 0; i < 48; ++i) {
           frames.push_back(TheoraTestEncoder::Solid(32, 16, 0, 0, 0));
           // Solid serves to size the buffer; this loop overwrites its bytes. Values wrap at 256,
           // and a given byte moves by 91 from one frame to the next, so neighbouring frames
           // differ.
           for (size_t p = 0; p < frames.back().size(); ++p) frames.back()[p] = static_cast<uint8_t>(p * 37 + i * 91);
         }
         if (!TheoraTestEncoder::WriteFile(t.dir.File("cut.ogv"), {}, frames)) return false;
         const std::string bytes = ReadAll(t.dir.File("cut.ogv"));
         WriteAll(t.dir.File("cut.ogv"), bytes.substr(0, bytes.size() * 3 / 4));
         VideoPlayer player(0);
         VideoClip* clip = player.CreateClip("cut.ogv");
         // The limit of 60 steps, 2.5 seconds of play time, turns a clip that never ends into a
         // failed check rather than a hang.
         for (int i = 0; i < 60 && !clip->IsDone(); ++i) {
           player.Update(1.0 / 24.0);
           while (clip->NextFrame()) clip->PopFrame();
         }
         player.Update(1.0 / 24.0);
         return clip->IsDone();
       },
       "is cut short"},
      {"\"MaxParticles\": 2147483647",
       [&](BadData&) {
         ConePS ps;
         ps.SetMaxParticles(INT_MAX);
         ps.SetStartLifeTime(1.0f);
         ps.Initialize();
         // Read before Shutdown, while the pool still has the size that Initialize gave it.
         const bool clamped = ps.pool.size() == static_cast<size_t>(kMaxParticleCount);
         ps.Shutdown();
         return clamped;
       },
       "MaxParticles 2147483647 is above"},
      {"tile codes outside the known set",
       [&](BadData& t) {
         // 0 and 1 are known codes, 20 and 77 are not, which gives the report its count of two and
         // its first code, 20.
         TileMapComponent* map = t.LoadedMap(TileMapPrefab("[0, 20, 1, 77]", "[64, 64]", "2"));
         return map != nullptr;  // kept: such cells act as the table's fallback slope
       },
       "2 cells carry codes outside the known set (first 20)"},
      {"\"TexColumn\": 0",
       [&](BadData& t) {
         // A column count below 1 is replaced by 1 and the map is kept, whereas the oversized
         // "TileDim" further down refuses the whole map.
         TileMapComponent* map = t.LoadedMap(TileMapPrefab("[0, 0, 1, 1]", "[64, 64]", "0"));
         return map && map->texColumns == 1;
       },
       "\"TexColumn\" 0 must be 1 to"},
      {"\"TexColumn\": -3",
       [&](BadData& t) {
         TileMapComponent* map = t.LoadedMap(TileMapPrefab("[0, 0, 1, 1]", "[64, 64]", "-3"));
         return map && map->texColumns == 1;
       },
       "\"TexColumn\" -3 must be 1 to"},
      {"\"TileDim\": [1e9, 64]",
       [&](BadData& t) { return t.LoadedMap(TileMapPrefab("[0, 0, 1, 1]", "[1e9, 64]", "2")) == nullptr; },
       "is above 4096 a side"},
      {"level object at x = 1e300",
       [&](BadData& t) {
         t.dir.Write("rock.json", R"({"Name": "Rock", "data": [{"ComponentName": "TransformComponent"}]})");
         // 1e300 is a valid double but far above the largest float, about 3.4e38.
         t.dir.Write("far.json", R"({"Name": "Far", "objects": [{"Src": "rock.json", "Position": [1e300, 0]},
                                                                 {"Src": "rock.json", "Position": [5, 6]}]})");
         LevelFactory::Instance().LoadLevel("far.json");
         // The first rock is left out and the load goes on to the second. Checking the count first
         // makes sure that Named does not return null here.
         return t.index.count("Rock") == 1 && t.Named("Rock")->GetPosition() == Vector2D(5, 6);
       },
       "\"Position\" is too large to place"},
      {"prefab \"Scale\": [1e20, 1]",
       [&](BadData& t) {
         // 1e20 fits in a float, so a check for overflow alone would let it through. The object is
         // still made; the bad field alone falls back to its default.
         t.dir.Write("huge.json",
                     R"({"Name": "Huge", "data": [{"ComponentName": "TransformComponent", "Scale": [1e20, 1]}]})");
         GameObject* o = GameObjectFactory::Instance().CreatePrefab("huge.json");
         return o && o->GetComponent<TransformComponent>()->scale == Vector2D();  // the default kept
       },
       "\"Scale\" is not a usable finite number"},
      {"23-byte \".png\" that reads as a vast TGA",
       [&](BadData& t) {
         // The explicit length keeps the zero bytes, the first of which would otherwise end the
         // string at once.
         const std::string bytes("\0\0\x02\0\0\0\0\0\0\0\0\0\x3b\x7a\x01\x12\x20\0abcde", 23);
         t.dir.Write("odd.png", bytes);
         GLRenderSystem renderer;
         return renderer.LoadTexture("odd.png") == nullptr;
       },
       "not a .png file"},
      {"Setting.json \"width\": 1e30",
       [&](BadData& t) {
         // The two values lie beyond opposite ends of the int range. The expected report matches
         // the width's message, so the height is checked by its value alone.
         t.dir.Write("Setting.json", R"({"width": 1e30, "height": -1e30})");
         const StartupSettings s = ReadStartupSettings("Setting.json");
         return s.width == kFallbackWidth && s.height == kFallbackHeight;
       },
       "(1e+30) is out of the range of a whole number"},
      {"149-byte .png whose IDAT claims 2 GiB",
       [&](BadData& t) {
         std::string b = PngHeader(16, 16);
         // 0x7ffffff0 is 2147483632, the number in the expected report. PngHeader gives 33 bytes,
         // so 120 - 33 = 87 bytes follow the chunk's name.
         b += std::string("\x7f\xff\xff\xf0", 4) + "IDAT" + std::string(120 - b.size() % 120, 'x');
         t.dir.Write("idat.png", b);
         std::vector<uint8_t> pixels;
         int w = 0, h = 0;
         std::string why;
         const bool refused = !Texture::DecodeFile(t.dir.File("idat.png"), pixels, w, h, why);
         // DecodeFile hands its reason back through why, so the test logs it for the loop below,
         // which looks for the report in the log.
         KB_LOG(LOG_ERROR, why);
         return refused && pixels.empty();
       },
       "a chunk claims 2147483632 bytes, more than the file holds"},
      {"a .jpg picture",
       [&](BadData& t) {
         t.dir.Write("photo.jpg", std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11) + std::string(100, '\0'));
         GLRenderSystem renderer;
         return renderer.LoadTexture("photo.jpg") == nullptr;
       },
       "only .png files are read"},
      {"PNG claiming 100000 x 1 pixels",
       [&](BadData& t) {
         // No pixel data follows the header, so the claimed size alone must decide. A height of 1
         // leaves the width as the one side over 8192.
         t.dir.Write("wide.png", PngHeader(100000, 1));
         GLRenderSystem renderer;
         return renderer.LoadTexture("wide.png") == nullptr;
       },
       "larger than 8192 pixels a side"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The report has to come from this case: an earlier "nested deeper than" would otherwise
    // satisfy the later cases that expect the same words.
    log.clear();
    EXPECT_TRUE(c.loadIsSafe(*this)) << log;
    EXPECT_NE(log.find(c.report), std::string::npos) << log;
    // The cases share one fixture. Left-over objects would spoil later checks for an empty list,
    // and a left-over map would be returned by LoadedMap for a refused file.
    GameObjectFactory::Instance().ShutdownTopObjects();
    maps.clear();
  }
  mixer->Release();
}

// Files that are not regular files: a named pipe would block its reader until
// some writer came, a device (like /dev/zero) would never end, a folder is no
// file at all. Each loader refuses them at once and says what the path is.
TEST_F(BadData, PathsThatAreNoRegularFileAreRefusedWithoutWaiting) {
  AudioMixer* mixer = nullptr;
  AudioMixer::Create(&mixer);
  mixer->Init(4);
  const struct {
    const char* name;
    std::function<bool(BadData&)> loadIsSafe;  // loads "it", which the case has made a pipe, device or folder
  } loaders[] = {
      {"Setting.json",
       [](BadData&) { return ReadStartupSettings("it").width == kFallbackWidth; }},
      {"a level", [](BadData&) { return LevelFactory::Instance().LoadLevel("it").empty(); }},
      {"a prefab", [](BadData&) { return GameObjectFactory::Instance().CreatePrefab("it") == nullptr; }},
      {"a texture",
       [](BadData&) {
         GLRenderSystem renderer;
         return renderer.LoadTexture("it") == nullptr;
       }},
      {"a sound",
       [&](BadData&) {
         AudioSound* sound = nullptr;
         return mixer->CreateSound("it", AUDIO_DEFAULT, &sound) != AUDIO_OK && sound == nullptr;
       }},
      {"the movie",
       [](BadData&) {
         VideoPlayer player(0);
         // CreateClip gives a clip even for a path it refuses, one that is already done, so the
         // check is IsDone rather than null.
         return player.CreateClip("it")->IsDone();
       }},
      {"a font",
       [](BadData&) {
         // Init and Release enclose each load, so no font is carried over to the next kind.
         // FindFont has to come before Release.
         FontManager& fonts = FontManager::Instance();
         fonts.Init();
         fonts.LoadFont("it", 20);
         const bool none = fonts.FindFont("it", 20) == nullptr;
         fonts.Release();
         return none;
       }},
  };
  const struct {
    const char* kind;
    std::function<bool(const std::string&)> make;
    const char* report;
  } kinds[] = {
      {"named pipe", [](const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; }, "is a named pipe, not a file"},
      {"folder", [](const std::string& p) { return std::filesystem::create_directory(p); }, "is a folder, not a file"},
      // Making a device node takes privileges; without them the case is left out.
      {"device", [](const std::string& p) { return mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0; },
       "is a device, not a file"},
  };
  for (const auto& kind : kinds) {
    // The path still holds the previous kind, and the calls that make the next one do not replace
    // an existing entry. On the first pass nothing is there, which remove_all accepts.
    std::filesystem::remove_all(dir.File("it"));
    if (!kind.make(dir.File("it"))) continue;
    for (const auto& loader : loaders) {
      SCOPED_TRACE(std::string(loader.name) + " that is a " + kind.kind);
      log.clear();
      EXPECT_TRUE(loader.loadIsSafe(*this)) << log;
      EXPECT_NE(log.find(kind.report), std::string::npos) << log;
      GameObjectFactory::Instance().ShutdownTopObjects();
    }
  }
  mixer->Release();
}

// A stop request that comes while a big level loads ends the load at once
// rather than after every object is made.
TEST_F(BadData, AStopRequestEndsABigLevelsLoad) {
  dir.Write("rock.json", R"({"Name": "Rock", "data": [{"ComponentName": "TransformComponent"}]})");
  std::string level = R"({"Name": "Big", "objects": [)";
  for (int i = 0; i < 5000; ++i) level += std::string(i ? ", " : "") + R"({"Src": "rock.json", "Position": [1, 2]})";
  dir.Write("big.json", level + "]}");
  Engine::InstallStopSignals();
  // raise returns after the handler has run, so the request is already pending when the load
  // starts and the outcome does not depend on timing.
  std::raise(SIGTERM);
  LevelFactory::Instance().LoadLevel("big.json");
  // Without this the pending request would end the second load too. The default handlers are put
  // back so that later signals end the test program as usual.
  Engine::ClearStopSignal();
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  EXPECT_EQ(index.count("Rock"), 0u);
  // Loading the same file again shows that the count of 0 came from the request and not from the
  // file.
  LevelFactory::Instance().LoadLevel("big.json");
  EXPECT_EQ(index.count("Rock"), 5000u) << "without a request the whole level loads";
}

// The same for one prefab of many components: it is left unfinished.
TEST_F(BadData, AStopRequestEndsAPrefabsMaking) {
  std::string prefab = R"({"Name": "Many", "data": [)";
  for (int i = 0; i < 5000; ++i) prefab += std::string(i ? ", " : "") + R"({"ComponentName": "TransformComponent"})";
  dir.Write("many.json", prefab + "]}");
  Engine::InstallStopSignals();
  std::raise(SIGTERM);
  // The object is returned although none of its components were made, so a non-null result does
  // not prove a complete prefab while a stop is pending.
  GameObject* stopped = GameObjectFactory::Instance().CreatePrefab("many.json");
  Engine::ClearStopSignal();
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  ASSERT_NE(stopped, nullptr);
  const auto [first, last] = stopped->GetComponents<TransformComponent>();
  EXPECT_EQ(last - first, 0);
  GameObject* whole = GameObjectFactory::Instance().CreatePrefab("many.json");
  ASSERT_NE(whole, nullptr);
  const auto [from, to] = whole->GetComponents<TransformComponent>();
  EXPECT_EQ(to - from, 5000) << "without a request every component is made";
}

TEST_F(BadData, NestingWithinTheLimitStillReadsAndStringsDoNotCount) {
  // The enclosing object counts as one level, so kMaxDepth - 1 brackets inside it reach the limit
  // exactly.
  const std::string limit(JSONSerializer::kMaxDepth - 1, '[');
  const std::string within = "{\"a\": " + limit + std::string(JSONSerializer::kMaxDepth - 1, ']') + "}";
  JSONSerializer reader;
  EXPECT_TRUE(reader.OpenFromMemory(within));
  // The backslash makes the inner quote part of the string, so the last three brackets lie inside
  // it too. A counter that took it for the closing quote would count them.
  EXPECT_TRUE(reader.OpenFromMemory("{\"text\": \"" + std::string(5000, '[') + "\\\" [[[\"}"));
  EXPECT_FALSE(reader.OpenFromMemory("{\"a\": " + std::string(JSONSerializer::kMaxDepth, '[') + "}"));
  // The outer bracket, the brace and the bracket around 1 make three levels. The braces inside the
  // key do not count.
  EXPECT_EQ(JSONSerializer::NestingDepth("[{\"}\\\"{\": [1]}]", 16), 3u);
}
