#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "engine/BaseComponent.h"
#include "engine/ComponentSlots.h"
#include "engine/GameObjectEvent.h"
#include "engine/ObjectPool.h"
#include "engine/TypeHash.h"
#include "engine/Vector2D.h"

class ChatRoom;
class ParticleSystem;
class SpriteComponent;
class TransformComponent;

// The entity of the world: a named bag of components with a tag, the prefab
// it came from, a chat room and two queues through which the systems tell its
// components what happened to it.
class GameObject {
 public:
  using ComponentList = std::vector<BaseComponent*>;
  using ComponentRange = std::pair<BaseComponent* const*, BaseComponent* const*>;

  KIRIBANE_POOLED(GameObject)

  GameObject() = default;
  // A nameless copy holding a clone of every component that can be cloned;
  // not filed, linked or initialised.
  GameObject(const GameObject& other);
  GameObject& operator=(const GameObject&) = delete;
  // Deletes the components without shutting them down.
  virtual ~GameObject();
  // A copy filed in the top state.
  virtual GameObject* Clone();

  // Files the component under its exact class and appends it; sets its owner.
  void AddComponent(BaseComponent* component);

  // The earliest added component whose exact class is T, or null.
  template <typename T>
  T* GetComponent() const {
    const auto it = componentMap.find(TypeHash<T>());
    if (it == componentMap.end() || it->second.empty()) return nullptr;
    return static_cast<T*>(it->second.front());
  }
  // Every component whose exact class is T, in the order added.
  template <typename T>
  ComponentRange GetComponents() const {
    const auto it = componentMap.find(TypeHash<T>());
    if (it == componentMap.end()) return {nullptr, nullptr};
    return {it->second.begin(), it->second.end()};
  }
  std::vector<SpriteComponent*> GetSpriteComponents() const;
  std::vector<ParticleSystem*> GetParticleSystems() const;

  void InitializeComponents();
  // Every Shutdown runs before any component is deleted, since a shutdown may
  // still reach a sibling.
  void DestroyComponents();
  // The two halves of DestroyComponents, for callers that must shut down a
  // whole group of objects before deleting any of them.
  void ShutdownComponents();
  void DeleteComponents();
  // Points every Layer component at the transform's matrix; null does nothing.
  static void LinkTransform(GameObject* object, TransformComponent* transform);

  void SetPosition(const Vector2D& position);
  void SetPositionX(float x);
  void SetPositionY(float y);
  void SetPositionZ(float z);
  Vector2D GetPosition() const;
  void SetScale(const Vector2D& scale);
  Vector2D GetScale() const;
  void SetAngle(float degrees);

  void PostEvent(int32_t id, bool coalesce);
  void PostMessage(int32_t id, GameObject* other, int32_t coalesceMode);
  // Deliver what was queued before the call; anything posted meanwhile waits
  // for the next delivery.
  void ProcessEvents();
  void ProcessMessages();

  // Appends {"Src", "Position", "Transform"} to the array.
  void Serialize(rapidjson::Value& array, rapidjson::Document::AllocatorType& allocator) const;

  std::string name;
  int32_t tag = 0;
  std::string src;
  ChatRoom* chatRoom = nullptr;
  ComponentList components;
  // Filled through PostEvent and PostMessage, which tell the delivery that
  // this object has something queued.
  std::vector<GameObjectEvent> events;
  std::vector<GameObjectMessage> messages;
  int64_t deliverySlot = -1;  // the delivery's note of it, while noted
  int32_t activity = 0;
  // The collision pass's mark that it has met this object, beside the
  // activity the pass reads.
  mutable uint64_t colliderPass = 0;
  // Same components as `components`, by exact-class key; those of one key in
  // the order added.
  std::unordered_map<uint32_t, ComponentSlots> componentMap;
};
