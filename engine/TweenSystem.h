#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/Plugin.h"
#include "engine/Singleton.h"
#include "engine/Tween.h"

// Owns every tween, advances them once a frame from startIndex on, and deletes
// each one in the update in which it finishes.
class TweenSystem : public Plugin, public Singleton<TweenSystem> {
 public:
  static TweenSystem& Instance();

  // AddTween<float>(target, ease, onDone, end, duration [, owner]) and
  // AddTween<bool>(target, onDone, end, duration [, owner]). The start value is
  // read now; the caller keeps no handle.
  template <typename T, typename... Args>
  void AddTween(T* target, Args&&... args) {
    tweens.push_back(new Tween<T>(target, std::forward<Args>(args)...));
  }

  void Update(float dt) override;

  // Drops every tween that drives `address` or names it as owner, pending
  // ones included. Safe from inside a completion callback: the tween is then
  // only marked and goes away at the end of the pass.
  void RemoveTarget(const void* address);
  // Likewise for every tween whose target lies in [begin, begin + bytes) or
  // whose owner is `begin`: the fields of one object that goes away.
  void RemoveTargetsWithin(const void* begin, std::size_t bytes);
  // Deletes every tween (a level or scene being cleared).
  void Clear();

  std::vector<TweenBase*> tweens;
  unsigned startIndex = 0;

 private:
  friend class Singleton<TweenSystem>;
  TweenSystem();
  ~TweenSystem() override;
  void Sweep();

  bool updating = false;
};
