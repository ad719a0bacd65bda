#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"

// One loaded state's object list and name index, lent to the factory for the
// life of the helper; its objects are deleted without shutdown at the end.
class TestState {
 public:
  TestState() {
    GameObjectFactory& f = GameObjectFactory::Instance();
    f.nameIndexes.push_back(&index);
    f.objectLists.push_back(&objects);
  }
  ~TestState() {
    GameObjectFactory& f = GameObjectFactory::Instance();
    for (GameObject* o : objects) delete o;
    objects.clear();
    index.clear();
    f.RemoveObjectLists(&index, &objects);
  }
  TestState(const TestState&) = delete;
  TestState& operator=(const TestState&) = delete;

  GameObjectFactory::NameIndex index;
  GameObjectFactory::ObjectList objects;
};

// A component that writes what happens to it into a shared journal.
class Probe : public Component<Probe> {
 public:
  explicit Probe(std::vector<std::string>* journal = nullptr, std::string label = "") : journal(journal), label(std::move(label)) {}
  ~Probe() override {
    if (journal) journal->push_back("delete " + label);
  }
  void Initialize() override {
    if (journal) journal->push_back("init " + label);
  }
  void Shutdown() override {
    if (journal) journal->push_back("shutdown " + label);
  }

  std::vector<std::string>* journal;
  std::string label;
};

class OtherProbe : public Probe {
 public:
  using Probe::Probe;
};
