#pragma once
#include <cstdint>
#include <vector>

#include "engine/GameObjectFactory.h"
#include "engine/Plugin.h"
#include "engine/Singleton.h"

class GameObject;

// Delivers, once a frame, the events and messages queued on the objects of
// the top state, in ascending order of object name. Objects are queued
// through GameObject::PostEvent and PostMessage, which note them here, so a
// frame visits only the objects with something queued rather than the whole
// name index.
class GameEventManager : public Plugin, public Singleton<GameEventManager> {
 public:
  static GameEventManager& Instance();
  void Update(float dt) override;

  // The object has something queued now (a no-op when noted already).
  static void NoteQueued(GameObject* object);
  // The object goes: it leaves the noted ones.
  static void Forget(GameObject* object);

 private:
  using NameIndex = GameObjectFactory::NameIndex;
  friend class Singleton<GameEventManager>;
  GameEventManager() = default;
  ~GameEventManager() override = default;

  // One noted object's entry in the index, and its place among equal names.
  struct Stop {
    NameIndex::iterator at;
    size_t rank;
  };
  // Drops the noted objects whose queues are empty or that are gone.
  static void Compact();
  // Every noted object's entry, in index order; false when one is not found
  // under its name or finding them would cost more than the whole walk.
  bool Locate(NameIndex& index);
  // The walk over the index from `it`, visiting each object with a queue.
  void Walk(NameIndex& index, NameIndex::iterator it);
  // Delivers to the object at `it` and moves `it` past it, as far as the
  // handlers' changes to the index allow; false when another state came on top.
  bool Visit(NameIndex& index, NameIndex::iterator& it);

  std::vector<Stop> stops;
};
