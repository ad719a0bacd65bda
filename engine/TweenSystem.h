#pragma once
#include <cstddef>
#include <span>
#include <type_traits>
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
  // The same for a target that is a field of `holder` (a component or an
  // object): the tween goes when the holder does.
  template <typename T, typename H, typename... Args>
    requires std::is_class_v<H>
  void AddTween(H* holder, T* target, Args&&... args) {
    auto* tween = new Tween<T>(target, std::forward<Args>(args)...);
    tween->holder = WholeObject(holder);
    tweens.push_back(tween);
  }

  void Update(float dt) override;

  // Drops every tween that drives `address` or names it as owner or holder.
  // Safe from inside a completion callback: the tween is then only marked and
  // goes away at the end of the pass.
  void RemoveTarget(const void* address);
  // Likewise for every tween that names any of `owners` (whole-object
  // addresses), in one pass: an object and its components going away.
  void RemoveOwners(std::span<const void* const> owners);
  // Deletes every tween (a level or scene being cleared).
  void Clear();

  std::vector<TweenBase*> tweens;
  unsigned startIndex = 0;

 private:
  friend class Singleton<TweenSystem>;
  TweenSystem();
  ~TweenSystem() override;
  void Sweep();
  template <typename H>
  static const void* WholeObject(H* object) {
    if constexpr (std::is_polymorphic_v<H>) {
      return object ? dynamic_cast<const void*>(object) : nullptr;
    } else {
      return object;
    }
  }

  bool updating = false;
};
