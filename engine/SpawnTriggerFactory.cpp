/*
 * Reads a JSON list of trigger entries and turns each usable one into a live object. An entry's
 * components are created and deserialised first, then the object is tested against lowestX, and
 * only a kept one is linked, filed with GameObjectFactory and initialised. A malformed entry or
 * component is logged and skipped without ending the load.
 */
#include "engine/SpawnTriggerFactory.h"

#include <rapidjson/document.h>

#include "engine/AssertReport.h"
#include "engine/BaseComponent.h"
#include "engine/ChatRoom.h"
#include "engine/ComponentFactory.h"
#include "engine/GameObject.h"
#include "platform/StopRequest.h"
#include "engine/GameObjectFactory.h"
#include "engine/JSONSerializer.h"
#include "engine/Logger.h"
#include "engine/TransformComponent.h"

namespace {
constexpr int32_t kTriggerTag = 7;
constexpr int kBadStreamLine = 17;  // the line the level tools know this report by
}  // namespace

SpawnTriggerFactory& SpawnTriggerFactory::Instance() {
  static SpawnTriggerFactory instance;
  return instance;
}

void SpawnTriggerFactory::LoadTriggers(const std::string& path, float lowestX) {
  JSONSerializer stream;
  stream.Open(path, "rb");
  if (!stream.IsGood()) {
    AssertReport("stream.IsGood()", KbFileName(__FILE__), kBadStreamLine, "Bad stream!!");
    return;
  }
  const std::string file = "Spawn triggers \"" + path + "\"";
  const rapidjson::Value& triggers = JSONSerializer::Member(stream.document, "Spawn Triggers");
  if (triggers.IsNull()) {
    KB_LOG(LOG_WARNING, file << " has no \"Spawn Triggers\" list; the level gets no spawn trigger from it");
    return;
  }
  if (!triggers.IsArray()) {
    KB_LOG(LOG_ERROR, file << ": \"Spawn Triggers\" is not an array; no trigger built");
    return;
  }

  // A pending stop is looked at between entries, so it never leaves an object half built; those
  // already filed stay.
  for (rapidjson::SizeType i = 0; i < triggers.Size() && !StopRequest::Pending(); ++i) {
    const rapidjson::Value& entry = triggers[i];
    const std::string where = file + ": entry " + std::to_string(i);
    const rapidjson::Value& name = JSONSerializer::Member(entry, "Name");
    const rapidjson::Value& data = JSONSerializer::Member(entry, "data");
    if (!entry.IsObject() || !name.IsString()) {
      KB_LOG(LOG_ERROR, where << (entry.IsObject() ? " has no string \"Name\"" : " is not an object") << "; skipped");
      continue;
    }
    // Missing data is allowed and gives an object without components.
    if (!data.IsNull() && !data.IsArray()) {
      KB_LOG(LOG_ERROR, where << ": \"data\" is not an array; skipped");
      continue;
    }

    GameObject* object = new GameObject();
    object->chatRoom = new ChatRoom();
    object->src = path;
    // The length is passed so that a name holding a zero character is not cut short.
    object->name.assign(name.GetString(), name.GetStringLength());
    object->tag = kTriggerTag;

    if (data.IsArray()) {
      const int count = static_cast<int>(data.Size());
      for (int j = 0; j < count; ++j) {
        const rapidjson::Value& element = data[static_cast<rapidjson::SizeType>(j)];
        const rapidjson::Value& componentName = JSONSerializer::Member(element, "ComponentName");
        if (!componentName.IsString()) {
          KB_LOG(LOG_ERROR, where << ": \"data\"[" << j << "] has no string \"ComponentName\"; skipped");
          continue;
        }
        const std::string text(componentName.GetString(), componentName.GetStringLength());
        BaseComponent* component = ComponentFactory::Instance().Create(text);
        if (!component) continue;  // reported by the component factory
        component->name = text;
        // The component is in the object's room before it is deserialised, but is added to the
        // object only afterwards.
        object->chatRoom->Join(component);
        const int at = j;
        // j goes in by reference: a component at 0 that leaves it at 2 has used up elements 1 and
        // 2, and the loop goes on at 3.
        component->Deserialize(data, j);
        if (j < at) j = at;  // a component may consume elements, never step back
        object->AddComponent(component);
      }
    }

    // The position is known only now that the components have read their data. An object without a
    // transform is kept whatever lowestX is, and one exactly at lowestX is kept too.
    if (auto* transform = object->GetComponent<TransformComponent>()) {
      if (transform->position.x < lowestX) {
        // Never filed or initialised; the shutdowns still run so no component
        // is deleted behind its system's back.
        object->DestroyComponents();
        delete object;
        continue;
      }
      GameObject::LinkTransform(object, transform);
    }
    GameObjectFactory::Instance().AddObject(object);
    object->InitializeComponents();
  }
}
