/*
 * Builds game objects from prefab JSON so that tests can run them against the shared physics
 * systems. A test fills a ColliderSpec, Prefab writes it out as text, and PhysicsTestWorld::Make
 * loads that through the factory; ColliderOf, BodyOf and BoxOf then fetch the parts to check. A
 * world must exist before Make is called and outlive the objects' use, because the systems work on
 * the lists it lends.
 */
#pragma once
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/Logger.h"
#include "engine/TransformComponent.h"
#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "physics/PhysicsCom.h"
#include "platform/SystemDialogs.h"
#include "tests/support/TestWorld.h"

// One loaded state as the physics systems see it: its object list and name
// index lent to the factory, and its collider, body and tile-map lists lent
// to the three systems. Objects are deleted without shutdown at the end.
class PhysicsTestWorld : public WorldLists {
 public:
  PhysicsTestWorld()
      : WorldLists({.data = {}, .physics = true, .colliders = true, .tileMaps = true, .logToDebugger = false,
                    .shutdownObjects = false}) {
    Lend();
  }
  // This body runs before the base class's members are destroyed, so the lists are taken back
  // while they still exist.
  ~PhysicsTestWorld() override { Return(); }

  // An object from prefab text, linked, placed and initialised.
  GameObject* Make(const std::string& prefab, Vector2D position = {}) {
    rapidjson::Document doc;
    doc.Parse(prefab.c_str());
    GameObject* o = GameObjectFactory::Instance().LoadPrefabDocument(doc, "test prefab");
    GameObject::LinkTransform(o, o->GetComponent<TransformComponent>());
    // The position must be set before initialisation, which places the shapes from it: at (100,
    // 200) a box with offset (10, 20) gets its centre at (110, 220).
    o->SetPosition(position);
    o->InitializeComponents();
    return o;
  }

  GameObjectFactory::NameIndex& index = names;
  ColliderManager::List& colliders = colliderList;
  PhysicsManager::List& bodies = physicsList;
  TileMapColliderSystem::List& maps = tileMapList;
};

// What one collider entry of a prefab says.
struct ColliderSpec {
  std::string tag = "Default";
  bool isStatic = false;
  unsigned index = 1;
  // The entries are bits merged into one mask, so {2, 4} becomes 6. With the default index and
  // mask, two such objects can collide with each other.
  std::vector<unsigned> mask = {1};
  std::string faces = "[1, 1, 1, 1]";
  bool autoSplit = false;
  std::string shapes = R"([{"Type": "box", "Center": [0, 0], "Dimension": [60, 120]}])";
  bool body = true;
  Vector2D velocity;
  bool gravity = false;
  std::string name = "Thing";
};

// Strings go in unescaped, and faces and shapes are pasted as raw JSON, so both must be complete
// arrays.
inline std::string Prefab(const ColliderSpec& s) {
  std::ostringstream o;
  o << R"({"Name": ")" << s.name << R"(", "Tag": ")" << s.tag << R"(", "data": [)"
    << R"({"ComponentName": "TransformComponent", "Position": [0, 0, 0], "Scale": [1, 1], "Angle": 0}, )"
    << R"({"ComponentName": "ColliderComponent", "IsStatic": )" << (s.isStatic ? "true" : "false")
    << R"(, "CollisionIndex": )" << s.index << R"(, "CollideWithVector": [)";
  for (size_t i = 0; i < s.mask.size(); ++i) o << (i ? ", " : "") << s.mask[i];
  o << R"(], "CollisionOPCodeVector": )" << s.faces << R"(, "AutoSplit": )" << (s.autoSplit ? "true" : "false")
    << R"(, "CollisionShapes": )" << s.shapes << "}";
  if (s.body) {
    o << R"(, {"ComponentName": "PhysicsComponent", "Velocity": [)" << s.velocity.x << ", " << s.velocity.y
      << R"(], "Gravity": )" << (s.gravity ? "true" : "false") << "}";
  }
  o << "]}";
  return o.str();
}

inline ColliderComponent* ColliderOf(GameObject* o) { return o->GetComponent<ColliderComponent>(); }
inline PhysicsCom* BodyOf(GameObject* o) { return o->GetComponent<PhysicsCom>(); }
// The object must have a collider, since the pointer is used unchecked.
inline AABB* BoxOf(GameObject* o) { return ColliderOf(o)->GetFirstAABB(); }

// Log lines (and assertion reports) while alive.
struct CapturedLog {
  std::vector<std::string> lines;
  CapturedLog() {
    Logger::Instance().toDebugger = true;
    // The callback holds this object's address, so a copy would not receive the lines; the
    // destructor removes the callback before that address goes stale.
    SetDebugOutputCapture([this](const std::string& l) { lines.push_back(l); });
  }
  ~CapturedLog() { SetDebugOutputCapture(nullptr); }
  bool Contains(const std::string& text) const {
    for (const std::string& l : lines) {
      if (l.find(text) != std::string::npos) return true;
    }
    return false;
  }
};
