#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/GameObjectEvent.h"
#include "engine/IChatRoom.h"
#include "engine/Property.h"

class GameObject;

// The base of every component. A component is created by name, reads its
// settings through the property registry, registers with its system in
// Initialize and undoes that in Shutdown.
class BaseComponent {
 public:
  using EventHandler = std::function<void()>;
  using MessageHandler = std::function<void(GameObject*)>;
  using RoomHandler = std::function<int(const ChatMessage&)>;
  using JsonAllocator = rapidjson::Document::AllocatorType;

  BaseComponent() = default;
  // Copies the name, the handler maps (still bound to their original objects),
  // the room and the owner.
  BaseComponent(const BaseComponent&) = default;
  BaseComponent& operator=(const BaseComponent&) = delete;

  virtual void Initialize() {}
  virtual void Shutdown() = 0;
  virtual ~BaseComponent() = default;
  virtual BaseComponent* Clone() { return nullptr; }
  virtual void Hook(void*, void*) {}
  // Reads element `index` of the prefab's "data" array.
  virtual void Deserialize(const rapidjson::Value& data, int& index) = 0;
  virtual void Serialize(rapidjson::Value& object, JsonAllocator& allocator) = 0;
  virtual const std::vector<Property>& GetStaticList();

  // Every property registered under `name`, from the entry's members; a
  // missing member reads as the text "0".
  void DeserializeProperties(const rapidjson::Value& data, int index);
  // "ComponentName" first, then every registered property by its type code.
  void SerializeProperties(rapidjson::Value& object, JsonAllocator& allocator);
  void HandleMessage(const GameObjectMessage& message);

  GameObject* GetOwner() const { return owner; }

  std::string name;
  std::map<int32_t, RoomHandler> roomHandlers;
  IChatRoom* room = nullptr;
  std::map<int32_t, EventHandler> eventHandlers;
  std::map<int32_t, MessageHandler> messageHandlers;
  GameObject* owner = nullptr;
};
