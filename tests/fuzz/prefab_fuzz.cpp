// Prefab loading from arbitrary bytes: whatever the file holds, the factory
// either makes an object or reports and gives none, and the object survives
// linking, initialisation, serialisation and destruction.
#include <cstddef>
#include <cstdint>
#include <string>

#include <rapidjson/document.h>

#include "app/GameWiring.h"
#include "engine/BaseComponent.h"
#include "engine/ComponentFactory.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/JSONSerializer.h"
#include "engine/TransformComponent.h"

namespace {

// The factory is given the addresses of these two, so they are globals that outlive the single
// inputs.
GameObjectFactory::NameIndex stateIndex;
GameObjectFactory::ObjectList stateObjects;

bool Setup() {
  InstallGameWiring();
  ComponentFactory::Instance().RegisterCreators();
  GameObjectFactory& f = GameObjectFactory::Instance();
  f.RegisterTags();
  f.nameIndexes.push_back(&stateIndex);
  f.objectLists.push_back(&stateObjects);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A static initialiser runs once per process; running Setup for each input would push the same
  // two addresses again and again.
  static const bool ready = Setup();
  (void)ready;
  JSONSerializer reader;
  // The input has no terminating zero and may contain zero bytes, so the string is built with an
  // explicit size.
  reader.OpenFromMemory(std::string(reinterpret_cast<const char*>(data), size));
  GameObjectFactory& factory = GameObjectFactory::Instance();
  GameObject* object = factory.LoadPrefabDocument(reader.document, "fuzz.json");
  if (!object) return 0;

  GameObject::LinkTransform(object, object->GetComponent<TransformComponent>());
  object->InitializeComponents();
  object->PostEvent(EVENT_COLLISION, true);
  // Event and message are both posted before processing, so the two calls below have something to
  // deliver; the object is its own sender.
  object->PostMessage(0, object, COALESCE_SAME_OTHER);
  object->ProcessEvents();
  object->ProcessMessages();

  // Supplies the allocator for the values below, so it is declared before them and outlives them.
  rapidjson::Document out;
  rapidjson::Value saved(rapidjson::kArrayType);
  object->Serialize(saved, out.GetAllocator());
  for (BaseComponent* component : object->components) {
    rapidjson::Value entry(rapidjson::kObjectType);
    component->Serialize(entry, out.GetAllocator());
  }
  (void)factory.FindByName(object->name);
  // The factory lasts across inputs, so what this one made is removed before the next.
  factory.Destroy(object);
  factory.ClearTopObjects();
  return 0;
}
