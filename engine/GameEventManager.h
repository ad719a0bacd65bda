#pragma once

#include "engine/Plugin.h"
#include "engine/Singleton.h"

// Delivers, once a frame, the events and messages queued on the objects of
// the top state, in ascending order of object name.
class GameEventManager : public Plugin, public Singleton<GameEventManager> {
 public:
  static GameEventManager& Instance();
  void Update(float dt) override;

 private:
  friend class Singleton<GameEventManager>;
  GameEventManager() = default;
  ~GameEventManager() override = default;
};
