// The all-pairs collision pass over one state's collider list, and the tile
// pass for a hundred bodies on a large map.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "app/GameWiring.h"
#include "engine/ComponentFactory.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/Logger.h"
#include "engine/TransformComponent.h"
#include "physics/ColliderComponent.h"
#include "physics/ColliderManager.h"
#include "physics/PhysicsCom.h"
#include "physics/PhysicsManager.h"
#include "physics/TileMapColliderSystem.h"

namespace {

// Times two collision updates over made-up worlds: the collider manager's pass over one collider
// list, and the tile system's pass over moving bodies on a large map. Each benchmark builds a
// World, which lends its own lists to the engine's singletons, fills it with objects loaded from
// JSON text, and saves the bodies' velocities once the last object is made. Each timed round then
// restores those velocities before the update, so the rounds start with equal speeds. Placement
// comes from fixed seeds.
constexpr float kDt = 1.0f / 60.0f;

// The seed wraps modulo 2^32 and bits 16 to 30 are returned, so results lie in 0..32767. Seed 777
// becomes 2732865806 and gives 8932.
uint32_t Next(uint32_t& seed) {
  seed = seed * 1103515245u + 12345u;
  return (seed >> 16) & 0x7FFF;
}
// Dividing by 32767, the largest draw, makes both ends reachable: a draw of 8932 between 100 and
// 600 gives about 236.3.
float Range(uint32_t& seed, float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next(seed)) / 32767.0f; }

// One state's lists, lent to the factory and the physics systems.
struct World {
  GameObjectFactory::NameIndex index;
  GameObjectFactory::ObjectList objects;
  ColliderManager::List colliders;
  PhysicsManager::List bodies;
  TileMapColliderSystem::List maps;
  std::vector<Vector2D> velocities;  // of `bodies`, restored before each pass

  // The singletons are given the addresses of these members until the destructor takes them back,
  // so a World must not be copied or moved.
  World() {
    InstallGameWiring();
    ComponentFactory::Instance().RegisterCreators();
    GameObjectFactory& f = GameObjectFactory::Instance();
    f.RegisterTags();
    f.nameIndexes.push_back(&index);
    f.objectLists.push_back(&objects);
    ColliderManager::Instance().PushList(&colliders);
    PhysicsManager::Instance().PushList(&bodies);
    TileMapColliderSystem::Instance().PushList(&maps);
  }
  ~World() {
    // The objects go while the lists are still lent. The lists are then withdrawn before the
    // members die, or the singletons would keep dangling pointers when the next run builds its
    // World.
    for (GameObject* o : objects) delete o;
    GameObjectFactory::Instance().RemoveObjectLists(&index, &objects);
    ColliderManager::Instance().RemoveList(&colliders);
    PhysicsManager::Instance().RemoveList(&bodies);
    TileMapColliderSystem::Instance().RemoveList(&maps);
  }

  GameObject* Make(const std::string& prefab, Vector2D at) {
    rapidjson::Document doc;
    doc.Parse(prefab.c_str());
    GameObject* o = GameObjectFactory::Instance().LoadPrefabDocument(doc, "bench");
    GameObject::LinkTransform(o, o->GetComponent<TransformComponent>());
    // Collider writes every prefab at the origin, so the real place is set here, before the
    // components are initialised.
    o->SetPosition(at);
    o->InitializeComponents();
    return o;
  }

  void SaveVelocities() {
    velocities.clear();
    for (PhysicsCom* b : bodies) velocities.push_back(b->velocity);
  }
  void RestoreVelocities() {
    // Pairs by index, so SaveVelocities must run after the last Make: a body added later would
    // have no saved entry.
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->velocity = velocities[i];
  }
};

// The tag and mask go into the text unescaped, so the mask must already be a JSON array such as
// "[4, 2]". The velocity is ignored for statics.
std::string Collider(const char* tag, bool isStatic, unsigned index, const char* mask, Vector2D size, Vector2D v) {
  std::string s = std::string(R"({"Name": "C", "Tag": ")") + tag +
                  R"(", "data": [{"ComponentName": "TransformComponent", "Position": [0, 0, 0], "Scale": [1, 1]},
      {"ComponentName": "ColliderComponent", "IsStatic": )" +
                  (isStatic ? "true" : "false") + R"(, "CollisionIndex": )" + std::to_string(index) +
                  R"(, "CollideWithVector": )" + mask + R"(, "CollisionOPCodeVector": [1, 1, 1, 1],
       "CollisionShapes": [{"Type": "box", "Center": [0, 0], "Dimension": [)" +
                  std::to_string(size.x) + ", " + std::to_string(size.y) + "]}]}";
  // The text so far closes the collider component but leaves the data array open, so a mover can
  // append its physics component before the final "]}".
  if (!isStatic) {
    s += R"(, {"ComponentName": "PhysicsComponent", "Velocity": [)" + std::to_string(v.x) + ", " +
         std::to_string(v.y) + R"(], "Gravity": true})";
  }
  return s + "]}";
}

// A third static platforms and walls; 40% movers (players, enemies, objects)
// that meet the statics; the rest triggers and pick-ups whose masks meet
// nothing here. About a quarter of all pairs pass the mask test.
void FillColliders(World& w, int n) {
  uint32_t seed = 777;
  const float width = 20000.0f;
  for (int i = 0; i < n; ++i) {
    const int kind = i % 15;  // 5 static, 6 movers, 4 others in every 15
    const Vector2D at(Range(seed, 0, width), Range(seed, 0, 1500));
    if (kind < 5) {
      // Platforms carry 4 and list 1, while movers carry 1 and list 4, so that pairing passes both
      // ways; two movers do not list each other's 1.
      w.Make(Collider("Platform", true, 4, "[1]", {Range(seed, 100, 600), 40}, {}), at);
    } else if (kind < 11) {
      const Vector2D v(Range(seed, -400, 400), Range(seed, -800, 200));
      w.Make(Collider(kind < 8 ? "Enemy" : "Default", false, 1, "[4, 2]", {60, 120}, v), at);
    } else {
      w.Make(Collider("Trigger", false, 16, "[32]", {80, 80}, {0, 0}), at);
    }
  }
  w.SaveVelocities();
}

double MaskPassFraction(const ColliderManager::List& list) {
  size_t pass = 0, pairs = 0;
  // Visits each unordered pair once and needs both masks to agree. With 100 colliders there are 35
  // statics and 41 movers, so 1435 of 4950 pairs pass, about 0.29.
  for (size_t i = 0; i < list.size(); ++i) {
    for (size_t k = i + 1; k < list.size(); ++k) {
      ++pairs;
      if ((list[i]->collisionIndex & list[k]->collideMask) && (list[k]->collisionIndex & list[i]->collideMask)) ++pass;
    }
  }
  // Fewer than two colliders make no pairs, and the result is then 0 rather than a division by
  // zero.
  return pairs ? static_cast<double>(pass) / static_cast<double>(pairs) : 0.0;
}

void BM_CollisionPass(benchmark::State& state) {
  Logger::Instance().toDebugger = false;
  World w;
  FillColliders(w, static_cast<int>(state.range(0)));
  ColliderManager& m = ColliderManager::Instance();
  for (auto _ : state) {
    // Inside the timed loop, so this linear copy is part of the figure.
    w.RestoreVelocities();
    m.Update(kDt);
    benchmark::ClobberMemory();
  }
  state.counters["mask_pass"] = MaskPassFraction(w.colliders);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CollisionPass)->Arg(100)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();

// 1000 x 100 cells of 64: a floor, steps, slopes, one-way ledges.
std::string LargeMap() {
  const unsigned cols = 1000, rows = 100;
  std::vector<unsigned> cells(cols * rows, 0);
  // Rows are stored top first but addressed from the floor up: at(0, 0) is cell 99000, the start
  // of the last row.
  auto at = [&](unsigned col, unsigned rowFromBottom) -> unsigned& { return cells[(rows - 1 - rowFromBottom) * cols + col]; };
  for (unsigned c = 0; c < cols; ++c) {
    at(c, 0) = 1;
    // The pattern repeats every 40 columns, 25 times over the map.
    if (c % 40 == 10) at(c, 1) = 3;
    if (c % 40 == 11) at(c, 1) = 1;
    if (c % 40 == 12) at(c, 1) = 6;
    if (c % 40 >= 20 && c % 40 < 26) at(c, 4) = 99;
    if (c % 40 == 30) at(c, 1) = 2;
  }
  std::ostringstream out;
  out << R"({"Name": "TileMap", "Tag": "TileMap", "data": [{"ComponentName": "TileMapComponent", "CollisionMap": [)";
  for (size_t i = 0; i < cells.size(); ++i) out << (i ? "," : "") << cells[i];
  out << R"(], "TextureMap": [)";
  for (size_t i = 0; i < cells.size(); ++i) out << (i ? ",0" : "0");
  // Column and Row are written out here and must change together with cols and rows above.
  out << R"(], "TileDim": [64, 64], "Column": 1000, "Row": 100}]})";
  return out.str();
}

void BM_TilePass(benchmark::State& state) {
  Logger::Instance().toDebugger = false;
  World w;
  w.Make(LargeMap(), {0, 0});
  uint32_t seed = 99;
  for (int i = 0; i < state.range(0); ++i) {
    const Vector2D at(Range(seed, 100, 63000), Range(seed, 60, 600));
    const Vector2D v(Range(seed, -300, 300), Range(seed, -900, 300));
    w.Make(Collider(i == 0 ? "Player" : "Enemy", false, 1, "[2]", {60, 120}, v), at);
  }
  w.SaveVelocities();
  Global::deltaTime = kDt;
  // The velocities are already saved, so any change this update makes to them is undone before the
  // first timed pass.
  ColliderManager::Instance().Update(kDt);  // places the shapes
  TileMapColliderSystem& tiles = TileMapColliderSystem::Instance();
  for (auto _ : state) {
    w.RestoreVelocities();
    tiles.Update(kDt);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TilePass)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
