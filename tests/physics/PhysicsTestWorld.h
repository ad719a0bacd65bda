#pragma once
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/ComponentFactory.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/Logger.h"
#include "engine/TransformComponent.h"
#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "physics/ColliderManager.h"
#include "physics/PhysicsCom.h"
#include "physics/PhysicsManager.h"
#include "physics/TileMapColliderSystem.h"
#include "platform/SystemDialogs.h"

// One loaded state as the physics systems see it: its object list and name
// index lent to the factory, and its collider, body and tile-map lists lent
// to the three systems. Objects are deleted without shutdown at the end.
class PhysicsTestWorld {
 public:
  PhysicsTestWorld() {
    ComponentFactory::Instance().RegisterCreators();
    GameObjectFactory& f = GameObjectFactory::Instance();
    f.RegisterTags();
    f.nameIndexes.push_back(&index);
    f.objectLists.push_back(&objects);
    ColliderManager::Instance().PushList(&colliders);
    PhysicsManager::Instance().PushList(&bodies);
    TileMapColliderSystem::Instance().PushList(&maps);
  }
  ~PhysicsTestWorld() {
    for (GameObject* o : objects) delete o;
    objects.clear();
    index.clear();
    GameObjectFactory::Instance().RemoveObjectLists(&index, &objects);
    ColliderManager::Instance().RemoveList(&colliders);
    PhysicsManager::Instance().RemoveList(&bodies);
    TileMapColliderSystem::Instance().RemoveList(&maps);
  }
  PhysicsTestWorld(const PhysicsTestWorld&) = delete;
  PhysicsTestWorld& operator=(const PhysicsTestWorld&) = delete;

  // An object from prefab text, linked, placed and initialised.
  GameObject* Make(const std::string& prefab, Vector2D position = {}) {
    rapidjson::Document doc;
    doc.Parse(prefab.c_str());
    GameObject* o = GameObjectFactory::Instance().LoadPrefabDocument(doc, "test prefab");
    GameObject::LinkTransform(o, o->GetComponent<TransformComponent>());
    o->SetPosition(position);
    o->InitializeComponents();
    return o;
  }

  GameObjectFactory::NameIndex index;
  GameObjectFactory::ObjectList objects;
  ColliderManager::List colliders;
  PhysicsManager::List bodies;
  TileMapColliderSystem::List maps;
};

// What one collider entry of a prefab says.
struct ColliderSpec {
  std::string tag = "Default";
  bool isStatic = false;
  unsigned index = 1;
  std::vector<unsigned> mask = {1};
  std::string faces = "[1, 1, 1, 1]";
  bool autoSplit = false;
  std::string shapes = R"([{"Type": "box", "Center": [0, 0], "Dimension": [60, 120]}])";
  bool body = true;
  Vector2D velocity;
  bool gravity = false;
  std::string name = "Thing";
};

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
inline AABB* BoxOf(GameObject* o) { return ColliderOf(o)->GetFirstAABB(); }

// Log lines (and assertion reports) while alive.
struct CapturedLog {
  std::vector<std::string> lines;
  CapturedLog() {
    Logger::Instance().toDebugger = true;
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
