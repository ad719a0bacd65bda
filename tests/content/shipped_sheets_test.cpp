#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestPaths.h"

// Sprite sheets hold only cells that are drawn: the cells the prefabs name
// follow each other from the first, so the cells no prefab names are at most
// the tail of the last row. A sheet laid out one animation a row (empty row
// ends, or whole rows nothing draws) costs its empty cells in decoded memory.
namespace {

namespace fs = std::filesystem;

struct Size {
  int w = 0, h = 0;
};

// Width and height from a PNG's header; 0 x 0 when it is not one.
Size PngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char b[24] = {};
  if (!in.read(reinterpret_cast<char*>(b), sizeof b) || b[1] != 'P' || b[12] != 'I') return {};
  auto be = [&](int at) { return int(uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | b[at + 2] << 8 | b[at + 3]); };
  return {be(16), be(20)};
}

// The cells of one grid of a sheet that some prefab draws.
struct Grid {
  int cols = 0, rows = 0;
  std::set<int> used;
};

// Per texture, per cell size ("w x h").
using Uses = std::map<std::string, std::map<std::string, Grid>>;

double Num(const rapidjson::Value& v) { return v.IsNumber() ? v.GetDouble() : 0.0; }

void Note(Uses& uses, const std::string& tex, int cols, int rows, int cell) {
  if (cols < 1 || rows < 1) return;
  Grid& g = uses[tex][std::to_string(cols) + "x" + std::to_string(rows)];
  g.cols = cols;
  g.rows = rows;
  g.used.insert(cell);
}

void Collect(const rapidjson::Value& v, const std::string& game, Uses& uses) {
  if (v.IsArray()) {
    for (const auto& e : v.GetArray()) Collect(e, game, uses);
    return;
  }
  if (!v.IsObject()) return;
  for (const auto& m : v.GetObject()) Collect(m.value, game, uses);
  if (!v.HasMember("Texture") || !v["Texture"].IsString() || !v.HasMember("Animations")) return;
  const std::string tex = v["Texture"].GetString();
  const Size size = PngSize(game + "/" + tex);
  if (size.w <= 0 || size.h <= 0 || !v["Animations"].IsArray()) return;
  if (v.HasMember("RowCol") && v["RowCol"].IsArray() && v["RowCol"].Size() == 2) {
    const int cols = int(Num(v["RowCol"][0])), rows = int(Num(v["RowCol"][1]));
    for (const auto& a : v["Animations"].GetArray()) {
      if (!a.IsObject() || !a.HasMember("Start") || !a.HasMember("End")) continue;
      for (int c = int(Num(a["Start"])); c <= int(Num(a["End"])); ++c) Note(uses, tex, cols, rows, c);
    }
    return;
  }
  for (const auto& a : v["Animations"].GetArray()) {
    if (!a.IsObject() || !a.HasMember("AnimationData") || !a["AnimationData"].IsArray()) continue;
    for (const auto& f : a["AnimationData"].GetArray()) {
      if (!f.IsObject() || !f.HasMember("UVMin") || !f.HasMember("UVMax") || !f["UVMin"].IsArray() ||
          !f["UVMax"].IsArray() || f["UVMin"].Size() != 2 ||
          f["UVMax"].Size() != 2)
        continue;
      const double u0 = Num(f["UVMin"][0]), v0 = Num(f["UVMin"][1]);
      const double du = Num(f["UVMax"][0]) - u0, dv = Num(f["UVMax"][1]) - v0;
      if (!(du > 0) || !(dv > 0)) continue;
      const int cols = int(std::lround(1 / du)), rows = int(std::lround(1 / dv));
      Note(uses, tex, cols, rows, int(std::lround(v0 / dv)) * cols + int(std::lround(u0 / du)));
    }
  }
}

// One line for each sheet that stores cells no prefab draws before its last
// drawn cell, or a whole row of them after it.
std::vector<std::string> WastedCells(const std::string& game) {
  Uses uses;
  for (const auto& e : fs::recursive_directory_iterator(game + "/prefab")) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    if (!doc.HasParseError()) Collect(doc, game, uses);
  }
  std::vector<std::string> out;
  for (const auto& [tex, grids] : uses) {
    if (grids.size() != 1) continue;  // cut in several ways: cells of one grid overlap the other's
    const Grid& g = grids.begin()->second;
    const int last = *g.used.rbegin();
    std::vector<int> holes;
    for (int c = 0; c < last; ++c) {
      if (!g.used.count(c)) holes.push_back(c);
    }
    const int tail = g.cols * g.rows - 1 - last;
    if (holes.empty() && tail < g.cols) continue;
    std::string line = tex + ": " + std::to_string(holes.size()) + " undrawn cells before cell " +
                       std::to_string(last) + ", " + std::to_string(tail) + " after it, in " +
                       std::to_string(g.cols) + " x " + std::to_string(g.rows);
    out.push_back(line);
  }
  return out;
}

TEST(ShippedSheets, StoreNoCellsThatNothingDraws) {
  const std::vector<std::string> waste = WastedCells(KIRIBANE_SOURCE_DIR "/game");
  EXPECT_TRUE(waste.empty()) << testing::PrintToString(waste);
}

// A sheet of 4 x 3 cells: a hole between the drawn cells, and a last row
// nothing draws, are both reported; a short tail of the last row is not.
TEST(ShippedSheets, HolesAndUndrawnRowsAreReported) {
  struct Case {
    const char* name;
    const char* anims;
    bool reported;
  };
  const Case cases[] = {
      {"packed, tail of the last row empty",
       R"([{"Name": "a", "Start": 0, "End": 5}, {"Name": "b", "Start": 6, "End": 9}])", false},
      {"a hole between two rows' frames",
       R"([{"Name": "a", "Start": 0, "End": 2}, {"Name": "b", "Start": 4, "End": 9}])", true},
      {"the last row undrawn", R"([{"Name": "a", "Start": 0, "End": 7}])", true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    fs::create_directories(dir.Path() + "/prefab");
    // the header of a 400 x 300 PNG is all the check reads
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x90\0\0\x01\x2c", 24);
    dir.Write("Sheet.png", png);
    dir.Write("prefab/p.json", std::string(R"({"Components": [{"ComponentName": "AnimationSpriteComponent",
        "Texture": "Sheet.png", "RowCol": [4, 3], "Animations": )") + c.anims + "}]}");
    EXPECT_EQ(!WastedCells(dir.Path()).empty(), c.reported) << c.name;
  }
}

}  // namespace
