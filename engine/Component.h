#pragma once
#include "engine/BaseComponent.h"
#include "engine/ObjectPool.h"

// Between BaseComponent and each concrete class: supplies the common bodies
// (no registration to undo, the generic property reading and writing).
template <typename T>
class Component : public BaseComponent {
 public:
  KIRIBANE_POOLED(T)
  void Shutdown() override {}
  void Deserialize(const rapidjson::Value& data, int& index) override { DeserializeProperties(data, index); }
  void Serialize(rapidjson::Value& object, JsonAllocator& allocator) override {
    SerializeProperties(object, allocator);
  }
};
