#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/BaseComponent.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/TimerManager.h"

// A component that records what happens to it.
class ProbeComponent : public BaseComponent {
 public:
  explicit ProbeComponent(std::vector<std::string>* log = nullptr, std::string tag = "") : log(log), tag(std::move(tag)) {}
  ~ProbeComponent() override { Note("delete"); }
  void Shutdown() override {
    ++shutdowns;
    Note("shutdown");
    if (onShutdown) onShutdown();
  }
  void Deserialize(const rapidjson::Value&, int&) override {}
  void Serialize(rapidjson::Value&, JsonAllocator&) override {}
  void Tick() {
    ++ticks;
    Note("tick");
  }
  void Note(const std::string& what) {
    if (log) log->push_back(tag + "." + what);
  }

  std::vector<std::string>* log;
  std::string tag;
  int shutdowns = 0;
  int ticks = 0;
  float alpha = 1.0f;
  std::function<void()> onShutdown;
};

// One state's object list, name index and timer list lent to the systems, as
// a loaded state does.
struct ScratchLists {
  ScratchLists() {
    GameObjectFactory& f = GameObjectFactory::Instance();
    f.nameIndexes.push_back(&index);
    f.objectLists.push_back(&objects);
    TimerManager::Instance().lists.push_back(&timers);
  }
  ~ScratchLists() {
    GameObjectFactory& f = GameObjectFactory::Instance();
    if (!f.objectLists.empty() && f.objectLists.back() == &objects) f.ClearTopObjects();
    f.RemoveObjectLists(&index, &objects);
    TimerManager::Instance().RemoveList(&timers);
  }
  GameObjectFactory::NameIndex index;
  GameObjectFactory::ObjectList objects;
  TimerManager::TimerList timers;
};

// An object named `name` filed in the top state, with one probe component.
inline GameObject* MakeObject(const std::string& name, std::vector<std::string>* log = nullptr,
                              ProbeComponent** probe = nullptr) {
  auto* object = new GameObject();
  object->name = name;
  auto* component = new ProbeComponent(log, name);
  object->AddComponent(component);
  GameObjectFactory::Instance().AddObject(object);
  if (probe) *probe = component;
  return object;
}
